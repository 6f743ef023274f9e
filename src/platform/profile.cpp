/*
 * Reads and changes INI-style files of sections and keys, compared without regard to case.
 * ReadSource detects the encoding and splits the bytes into lines, each kept both as stored and as
 * Windows-1252 text. Profile turns these lines into entries for lookups, whereas ProfileEditor
 * keeps every line, remarks included, and puts the file together again from them. Changes to a
 * file run through UpdateProfile, which hands an editor to the caller's function and gives the
 * resulting bytes to UpdateSharedFile. The free reading functions load the file afresh on each
 * call.
 */
#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "platform/text.h"

namespace tarvik {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view RemoveQuotes(std::string_view v) {
    // One matching pair is removed, so a lone quote or a pair of different quotes stays in the
    // value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// One line of a file: its bytes as stored, and as core text split from its
// line end ("\n", "\r\n", a last "\r" or nothing).
struct SourceLine {
    std::string raw;
    std::string text;
    std::string end;
};

// A file's bytes as lines, with how they are stored. Lines that a change
// leaves alone are written back as they were read, so that a character
// Windows-1252 lacks survives in them; changed ones in the file's encoding.
struct Source {
    ProfileEncoding encoding = ProfileEncoding::Cp1252;
    std::string bom;  // the bytes before the first line
    std::vector<SourceLine> lines;
    std::string refusal;  // why the file must not be changed; empty when it may
};

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The line feed is taken off first, then one carriage return, which is put in front of it: "a\r\n"
// leaves "a" with the end "\r\n". Text and end together still make up the whole line.
void SplitEnd(SourceLine& line) {
    std::string& t = line.text;
    if (!t.empty() && t.back() == '\n') {
        t.pop_back();
        line.end = "\n";
    }
    if (!t.empty() && t.back() == '\r') {
        t.pop_back();
        line.end.insert(0, "\r");
    }
}

// UTF-16 code units as core text: a character Windows-1252 lacks (one of
// two surrogates, too) becomes "?".
std::string Utf16ToCore(std::string_view bytes, bool bigEndian) {
    std::string text;
    // An odd byte at the end forms no unit and is left out of the text; the line's raw bytes still
    // hold it.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const char32_t unit = static_cast<char32_t>(hi << 8 | lo);
        const int byte = unit >= 0xD800 && unit <= 0xDFFF ? -1 : CodePointToCp1252(unit);
        text += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return text;
}

Source ReadSource(std::string_view bytes) {
    Source source;
    const bool le = bytes.substr(0, 2) == kUtf16LeBom, be = bytes.substr(0, 2) == kUtf16BeBom;
    if (le || be) {
        source.encoding = le ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
        source.bom = bytes.substr(0, 2);
        bytes.remove_prefix(2);
        while (!bytes.empty()) {
            // Steps by whole units, since the byte 0A can also be half of another character:
            // U+010A is stored as 0A 01 in little-endian order and must not end a line.
            size_t end = 0;
            while (end + 1 < bytes.size() &&
                   !(bytes[end + (le ? 0 : 1)] == '\n' && bytes[end + (le ? 1 : 0)] == '\0'))
                end += 2;
            end = std::min(end + 2, bytes.size());
            SourceLine line{
                std::string(bytes.substr(0, end)), Utf16ToCore(bytes.substr(0, end), be), {}};
            SplitEnd(line);
            source.lines.push_back(std::move(line));
            bytes.remove_prefix(end);
        }
        // Leaves before the NUL test below, which would refuse nearly every UTF-16 file for its
        // zero bytes.
        return source;
    }
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        // The mark is kept apart so that the first line can begin with "[" and Bytes can write it
        // back in front.
        source.bom = kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
        // Its first section is found all the same.
        if (IsValidUtf8(bytes)) {
            source.encoding = ProfileEncoding::Utf8;
        } else {
            source.refusal =
                "begins with the byte order mark of UTF-8 but is not UTF-8 throughout; it is "
                "changed only once it is saved in one encoding";
        }
    } else if (IsUtf8TextFile(bytes)) {
        source.encoding = ProfileEncoding::Utf8;
    }
    // A refusal stops changes, not reading: the lines are still split below, and lookups work on
    // them.
    if (bytes.find('\0') != std::string_view::npos)
        source.refusal =
            "holds NUL bytes, which a Windows-1252 or UTF-8 file never holds (UTF-16 needs its "
            "byte order mark); it is left as it is";
    while (!bytes.empty()) {
        const size_t nl = bytes.find('\n');
        const size_t end = nl == std::string_view::npos ? bytes.size() : nl + 1;
        const std::string_view raw = bytes.substr(0, end);
        // The text may hold "?" for characters Windows-1252 lacks, while raw keeps the true bytes
        // for writing back.
        SourceLine line{
            std::string(raw),
            source.encoding == ProfileEncoding::Utf8 ? Utf8ToCp1252(raw) : std::string(raw),
            {}};
        SplitEnd(line);
        source.lines.push_back(std::move(line));
        bytes.remove_prefix(end);
    }
    return source;
}

// Core text in the encoding of a file.
std::string Encode(std::string_view text, ProfileEncoding encoding) {
    switch (encoding) {
        case ProfileEncoding::Cp1252:
            return std::string(text);
        case ProfileEncoding::Utf8:
            return Cp1252ToUtf8(text);
        case ProfileEncoding::Utf16Le:
        case ProfileEncoding::Utf16Be:
            break;
    }
    const bool be = encoding == ProfileEncoding::Utf16Be;
    std::string bytes;
    for (char c : text) {
        // The byte 80 stands for 20AC and is written as AC 20 in little-endian and 20 AC in
        // big-endian order. No byte order mark is added, since single lines are encoded here.
        const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(c));  // never above FFFF
        const char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
        bytes += be ? hi : lo;
        bytes += be ? lo : hi;
    }
    return bytes;
}

// A section header gives its name; anything else nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    size_t close = line.find(']');
    // A missing "]" is tolerated and text after it ignored: "[Main" and "[ Main ] x" both give
    // "Main". "[]" gives an empty name, which is still a header.
    if (close != std::string_view::npos) line = line.substr(0, close);
    return Trim(line);
}

bool IsRemark(std::string_view line) {
    line = Trim(line);
    // Empty lines count as remarks too, so callers skip both with one test.
    return line.empty() || line.front() == ';';
}

std::string_view KeyOf(std::string_view line) {
    size_t eq = line.find('=');
    // A line without "=" is a key as a whole.
    return Trim(eq == std::string_view::npos ? line : line.substr(0, eq));
}

std::optional<std::string> ReadFile(const std::string& path) {
    auto file = ByteFile::Open(path);
    if (!file) return std::nullopt;
    // Copied because the ByteFile, and with it the mapping, ends with this function.
    return std::string(file->Bytes());
}

std::string CutTo(std::string_view text, size_t capacity) {
    // The capacity counts a terminator as C buffers do, so 5 keeps four bytes of "abcdef". Zero is
    // handled first, as capacity - 1 would wrap to a huge length.
    if (capacity == 0) return {};
    return std::string(text.substr(0, capacity - 1));
}

// Index of the first line of the named section's header, or npos.
size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    // With several sections of the same name the first one is found, so that is the one the editor
    // changes or deletes.
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (name && EqualNoCase(*name, section)) return i;
    }
    return std::string::npos;
}

// One past the last line that belongs to the section starting at header.
size_t SectionEnd(const std::vector<std::string>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i])) ++i;
    return i;
}

int ParseProfileInt(std::string_view v) {
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // Unsigned arithmetic, so too many digits wrap modulo 2^32 instead of overflowing:
    // "4294967297" gives 1. Parsing stops at the first other character, so "12ab" gives 12 and
    // "abc" gives 0.
    uint32_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') break;
        n = n * 10u + static_cast<uint32_t>(c - '0');
    }
    if (negative) n = 0u - n;
    return static_cast<int32_t>(n);
}

}  // namespace

ProfileEditor::ProfileEditor(std::string_view bytes) : stored_(Profile::Parse(bytes)) {
    Source source = ReadSource(bytes);
    encoding_ = source.encoding;
    bom_ = std::move(source.bom);
    refusal_ = std::move(source.refusal);
    for (SourceLine& l : source.lines) {
        // One line ending in "\r\n" is enough for added lines to end that way too; existing lines
        // keep their own ends.
        if (l.end == "\r\n") newline_ = "\r\n";
        lines_.push_back(std::move(l.text));
        ends_.push_back(std::move(l.end));
        // lines_, ends_ and raws_ run in parallel, one element per line. A raw value means the
        // line is written back as read; without one, it is encoded from its text and end.
        raws_.emplace_back(std::move(l.raw));
    }
}

void ProfileEditor::EndLastLine() {
    // A last line without an end would run together with whatever is appended after it.
    if (lines_.empty() || !ends_.back().empty()) return;
    ends_.back() = newline_;
    // The raw bytes need the line end as well, since Bytes prefers them over the text.
    if (raws_.back()) *raws_.back() += Encode(newline_, encoding_);
}

void ProfileEditor::Insert(size_t at, std::string line) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), newline_);
    // No raw bytes exist for a new line, which makes Bytes encode it in the file's encoding.
    raws_.insert(raws_.begin() + static_cast<std::ptrdiff_t>(at), std::nullopt);
    changed_ = true;
}

bool ProfileEditor::Set(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    const std::string sectionName(Trim(section));
    const std::string keyName(Trim(key));
    // False is returned for blank names only; removing a key that is not there counts as done.
    if (sectionName.empty() || keyName.empty()) return false;
    const std::string newLine = value ? keyName + "=" + std::string(*value) : std::string{};
    const size_t header = FindSection(lines_, sectionName);
    if (header == std::string::npos) {
        if (!value) return true;
        EndLastLine();
        Insert(lines_.size(), "[" + sectionName + "]");
        Insert(lines_.size(), newLine);
        return true;
    }
    const size_t end = SectionEnd(lines_, header);
    for (size_t i = header + 1; i < end; ++i) {
        // Only the first line with the key is touched; later duplicates stay, and lookups do not
        // reach them while the first is there.
        if (IsRemark(lines_[i]) || !EqualNoCase(KeyOf(lines_[i]), keyName)) continue;
        if (!value) {
            Erase(i, i + 1);
        } else if (lines_[i] != newLine) {
            lines_[i] = newLine;
            // Without this, Bytes would write the old bytes and the new value would be lost. The
            // line keeps its own end in ends_.
            raws_[i].reset();
            changed_ = true;
        }
        return true;
    }
    if (!value) return true;
    // After the section's last non-empty line, so blank separator lines stay below it.
    size_t at = end;
    while (at > header + 1 && Trim(lines_[at - 1]).empty()) --at;
    // The line before may be the file's last and lack an end. Adding y=2 to "[A]" and an unended
    // "x=1" first ends the latter, so both keys stay on lines of their own.
    if (ends_[at - 1].empty()) {
        ends_[at - 1] = newline_;
        if (raws_[at - 1]) *raws_[at - 1] += Encode(newline_, encoding_);
    }
    Insert(at, newLine);
    return true;
}

void ProfileEditor::Erase(size_t from, size_t to) {
    const auto at = [from](auto& v) { return v.begin() + static_cast<std::ptrdiff_t>(from); };
    const auto upTo = [to](auto& v) { return v.begin() + static_cast<std::ptrdiff_t>(to); };
    // The range from..to excludes to. The three vectors must lose the same lines, or texts would
    // be paired with other lines' bytes.
    lines_.erase(at(lines_), upTo(lines_));
    ends_.erase(at(ends_), upTo(ends_));
    raws_.erase(at(raws_), upTo(raws_));
    changed_ = true;
}

void ProfileEditor::DeleteSection(std::string_view section) {
    const size_t header = FindSection(lines_, Trim(section));
    if (header == std::string::npos) return;
    // Remarks and blank lines up to the next header go with the section.
    Erase(header, SectionEnd(lines_, header));
}

std::string ProfileEditor::Bytes() const {
    std::string bytes = bom_;
    for (size_t i = 0; i < lines_.size(); ++i)
        bytes += raws_[i] ? *raws_[i] : Encode(lines_[i] + ends_[i], encoding_);
    return bytes;
}

Status UpdateProfile(const std::string& path, const std::function<void(ProfileEditor&)>& change) {
    return UpdateSharedFile(
        path,
        [&](std::optional<std::string_view> stored, Status& refused) -> std::optional<std::string> {
            // A file that does not exist is edited as an empty one. The editor works on the bytes
            // handed in here, not on a copy read earlier.
            ProfileEditor editor(stored.value_or(std::string_view{}));
            change(editor);
            // Asked before the refusal, so a change that alters nothing is no failure even in a
            // file that must not be changed.
            if (!editor.Changed()) return std::nullopt;
            if (!editor.Refusal().empty()) {
                refused = Status::Failure("change", "", EILSEQ, editor.Refusal());
                return std::nullopt;
            }
            return editor.Bytes();
        });
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return EqualFolded(a, b, Cp1252Lower);
}

Profile Profile::Parse(std::string_view bytes) {
    Profile profile;
    std::string current;
    bool inSection = false;
    size_t lineNumber = 0;
    for (const SourceLine& line : ReadSource(bytes).lines) {
        // Counts remarks, blank lines and headers too, so Entry::line is the line's place in the
        // file, starting at 1.
        ++lineNumber;
        if (auto name = SectionName(line.text)) {
            current = std::string(*name);
            inSection = true;
            continue;
        }
        // Keys before the first header belong to no section and are dropped.
        if (!inSection || IsRemark(line.text)) continue;
        std::string_view text = Trim(line.text);
        size_t eq = text.find('=');
        Entry e;
        e.section = current;
        e.isKey = true;
        e.line = lineNumber;
        e.key = std::string(KeyOf(text));
        // Blanks are trimmed before the quotes are removed, so those inside the quotes survive:
        // Name = " a " gives the value " a ". A line without "=" gets an empty value.
        if (eq != std::string_view::npos)
            e.value = std::string(RemoveQuotes(Trim(text.substr(eq + 1))));
        profile.entries_.push_back(std::move(e));
    }
    return profile;
}

Profile Profile::Load(const std::string& path) {
    auto bytes = ReadFile(path);
    // A file that cannot be read acts like an empty one, so lookups in it end at their defaults.
    return bytes ? Parse(*bytes) : Profile{};
}

std::optional<std::string> Profile::Value(std::string_view section, std::string_view key) const {
    // The first match in file order wins. Entries carry their section's name, so sections of the
    // same name are searched as if they were one.
    for (const Entry& e : entries_)
        if (e.isKey && EqualNoCase(e.section, section) && EqualNoCase(e.key, key)) return e.value;
    return std::nullopt;
}

std::vector<Profile::KeyLine> Profile::Keys() const {
    std::vector<KeyLine> keys;
    for (const Entry& e : entries_)
        if (e.isKey) keys.push_back({e.section, e.key, e.value, e.line});
    return keys;
}

std::vector<std::pair<std::string, std::string>> Profile::Section(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> result;
    for (const Entry& e : entries_)
        if (e.isKey && EqualNoCase(e.section, section)) result.emplace_back(e.key, e.value);
    return result;
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, const std::string& path,
                             size_t capacity) {
    auto value = Profile::Load(path).Value(section, key);
    // The default is cut to the capacity just like a stored value.
    return CutTo(value ? std::string_view(*value) : defaultValue, capacity);
}

int Profile::IntValue(std::string_view section, std::string_view key, int defaultValue) const {
    auto value = Value(section, key);
    // The default stands in for a missing or empty value only; text that does not start with a
    // number gives 0.
    if (!value || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  const std::string& path) {
    return Profile::Load(path).IntValue(section, key, defaultValue);
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section,
                                                                   const std::string& path) {
    return Profile::Load(path).Section(section);
}

bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, const std::string& path) {
    // Checked here because the lambda discards what Set returns, and blank names would otherwise
    // pass as a change that alters nothing.
    if (Trim(section).empty() || Trim(key).empty()) return false;
    return UpdateProfile(path, [&](ProfileEditor& e) { e.Set(section, key, value); }).Ok();
}

bool DeleteProfileSection(std::string_view section, const std::string& path) {
    return UpdateProfile(path, [&](ProfileEditor& e) { e.DeleteSection(section); }).Ok();
}

}  // namespace tarvik
