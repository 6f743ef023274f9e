// INI files with the semantics of the Windows profile functions: section and
// key names compare without regard to case, blanks around names and values
// are dropped, one pair of surrounding quotes is removed from a value, lines
// starting with ";" are remarks, and the first match wins. Texts are
// Windows-1252; a file in UTF-8 or UTF-16 (see ProfileEncoding) is converted
// when read and written back in its encoding.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_files.h"

namespace tarvik {

// The value of a key, cut to capacity - 1 bytes like a C buffer of that size;
// the default (also cut) when the file, section or key is missing.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, const std::string& path,
                             size_t capacity);

// The value read as a decimal number (optional sign, leading digits, 32-bit
// wrap-around); a value without digits gives 0, a missing or empty one the default.
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  const std::string& path);

// The keys of a section with their values (quotes removed), in file order;
// empty when the file or section is missing.
std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section,
                                                                   const std::string& path);

// Sets a key (nothing as value deletes it), creating the section and the file
// as needed; every other line stays as it was. The file is replaced as a
// whole (temporary file + rename): after a failure the old file is intact.
bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, const std::string& path);

// Removes a section with all its keys.
bool DeleteProfileSection(std::string_view section, const std::string& path);

// Parsing of a whole file's bytes, for the functions above and for callers
// that read one file many times.
class Profile {
  public:
    static Profile Parse(std::string_view bytes);
    static Profile Load(const std::string& path);  // empty profile when unreadable

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The value read as GetProfileInt reads it.
    int IntValue(std::string_view section, std::string_view key, int defaultValue) const;

    struct KeyLine {
        std::string section, key, value;
        size_t line;  // 1-based line of the file
    };
    // Every key of every section in file order, for pointing at a line.
    std::vector<KeyLine> Keys() const;
    std::vector<std::pair<std::string, std::string>> Section(std::string_view section) const;

  private:
    struct Entry {
        std::string section;  // name of the section it stands in ("" before the first)
        std::string key;
        std::string value;  // trimmed, quotes removed, Windows-1252
        bool isKey = false;
        size_t line = 0;
    };
    std::vector<Entry> entries_;
};

// How a profile file is stored. Windows-1252 unless it is well-formed UTF-8
// with bytes above ASCII (a BOM or not), or begins with the byte order mark
// of UTF-16 (little or big endian).
enum class ProfileEncoding { Cp1252, Utf8, Utf16Le, Utf16Be };

// The lines of a profile file being changed: any number of keys set or
// deleted, written afterwards as one replacement of the file. Lines left
// alone keep their bytes; changed ones are written in the file's encoding.
class ProfileEditor {
  public:
    explicit ProfileEditor(std::string_view bytes);
    // As WriteProfileString and DeleteProfileSection; false for an empty name.
    bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
    void DeleteSection(std::string_view section);
    // The file as it was read.
    const Profile& Stored() const { return stored_; }
    bool Changed() const { return changed_; }
    // Why the file must not be changed (it is read all the same): it mixes
    // encodings or is in none we know, and a changed line would add to that.
    // Empty when it may.
    const std::string& Refusal() const { return refusal_; }
    // The file's new bytes, in the encoding it had.
    std::string Bytes() const;

  private:
    void EndLastLine();
    void Insert(size_t at, std::string line);
    void Erase(size_t from, size_t to);

    Profile stored_;
    std::vector<std::string> lines_;  // core text, without line ends
    std::vector<std::string> ends_;
    std::vector<std::optional<std::string>> raws_;  // as read; none once changed
    std::string newline_ = "\n";
    ProfileEncoding encoding_ = ProfileEncoding::Cp1252;
    std::string bom_;
    std::string refusal_;
    bool changed_ = false;
};

// One change of a file shared with other processes: under an exclusive lock
// (on PATH.lock beside it, which stays) the file is read, `change` edits it,
// and it is written as one replacement when something changed. While the lock
// is held, temporary files that a killed write of this file left behind are
// removed. A failure when the lock cannot be had (held by another for 10 s,
// or a lock file that cannot be used: the change never runs unlocked), or
// when the file cannot be read (other than missing) or written; the file is
// then as it was.
Status UpdateProfile(const std::string& path, const std::function<void(ProfileEditor&)>& change);

// Case-insensitive comparison of Windows-1252 names (ASCII and Latin-1 letters).
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace tarvik
