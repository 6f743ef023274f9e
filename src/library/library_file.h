// The library: the works a person keeps, in one small text file in the
// user's data folder ($XDG_DATA_HOME/Velmora/bibliothek). UTF-8, lines ending
// in LF; lines beginning with "#" are remarks. The first other line names the
// format and its version, "tarvik-bibliothek 1"; then one line per work, five
// fields separated by tabs:
//
//   id  program folder  title  language  edition
//
// The program folder is absolute and ends in "/"; it tells works apart (two
// works may name the same id; tarvik-check warns of that). Title, language and
// edition are read from the work's own files when it joins. A line this
// version cannot read is kept as it stands when the file is written again;
// a file of a later version is read as far as its lines have these fields
// and never written.
//
// Every change is made as the bookmarks are: under the file's lock the
// stored library is read again, the change applied to it, and the file
// replaced in one step, so that instances side by side lose nothing of each
// other's and a kill mid-write leaves the old file or the new one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "platform/status.h"

namespace tarvik {

inline constexpr int kLibraryVersion = 1;
inline constexpr const char* kLibraryFormatName = "tarvik-bibliothek";
inline constexpr const char* kLibraryFileName = "bibliothek";

// Texts in UTF-8.
struct LibraryWork {
    std::string id;
    std::string programDir;  // absolute, ending in "/"
    std::string title;
    std::string language;
    std::string edition;
    bool operator==(const LibraryWork&) const = default;
};

struct Library {
    int version = kLibraryVersion;
    std::vector<LibraryWork> works;
    // Lines that could not be read, kept for writing back.
    std::vector<std::string> unread;
    // What could not be read, one line each, for stderr.
    std::vector<std::string> problems;

    // The work kept for that program folder (normalised), or null.
    const LibraryWork* Find(const std::string& programDir) const;
};

// $XDG_DATA_HOME (else ~/.local/share) + "/Velmora/bibliothek"; empty
// without a home folder.
std::string LibraryFilePath(const Environment& env);

Library ParseLibrary(std::string_view bytes);
std::string LibraryBytes(const Library& library);

// The stored library; an empty one when the file does not exist. A file that
// cannot be read gives an empty library and the reason in `failure`.
Library ReadLibrary(const std::string& path, Status* failure = nullptr);

// Applies `change` to the stored library and writes it, under the lock. The
// folder of the file is made when missing. A file of a later version is left
// as it is, and so is one that the change leaves the same.
Status UpdateLibrary(const std::string& path, const std::function<void(Library&)>& change);

// The work joins the library; a work kept for the same program folder is
// replaced in its place (its id, title, language, edition read anew).
Status AddWorkToLibrary(const std::string& path, const LibraryWork& work);
// Only the library's line goes: the work's files stay as they are.
Status RemoveWorkFromLibrary(const std::string& path, const std::string& programDir);

// Whether the folder is a work's program folder: its start page (as its
// "frames" setting chooses) and its document index exist. Empty when it is;
// else why not, German, UTF-8, for a person.
std::string CheckWorkFolder(const std::string& programDir);

// The first start: a library file that does not exist yet begins with the
// works of these program folders that are works (the demo work installed
// beside the program). Once the file exists it is left as it is.
Status StartLibrary(const std::string& path, const std::vector<std::string>& programDirs);

// The work of a program folder as it names itself, for the library.
LibraryWork LibraryWorkOf(const std::string& programDir);

}  // namespace tarvik
