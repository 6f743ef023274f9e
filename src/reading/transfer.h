// Bookmarks and notes in one file, to carry them to another computer. The
// format (UTF-8 text, one record a line, fields separated by tabs, "\t",
// "\n", "\r" and "\\" standing for tab, line feed, carriage return and
// backslash within a field):
//
//   tarvik-lesezeichen <version>        first line; version 1 is this one
//   L <file> <title>                    a bookmark: page path, title
//   N <file> <title> <text>             a note: page path, page title, text
//
// Page paths are relative to the work's content folder. Lines of another
// kind are skipped, so that a later version 1 file may add kinds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/bookmarks.h"
#include "reading/notes.h"

namespace tarvik {

inline constexpr const char* kTransferMagic = "tarvik-lesezeichen";
inline constexpr int kTransferVersion = 1;

struct TransferContent {
    std::vector<BookmarkRecord> bookmarks;  // Windows-1252 texts, as the table keeps them
    std::vector<Note> notes;
    bool operator==(const TransferContent&) const = default;
};

std::string WriteTransferFile(const TransferContent& content);

struct TransferReading {
    std::optional<TransferContent> content;
    std::string error;  // the message when there is no content (German, Windows-1252)
};
TransferReading ReadTransferFile(std::string_view bytes);

}  // namespace tarvik
