// Where a hit lies: its path from the document file, the highlight anchor of
// the query, and the file URL the content frame is sent to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/dialogs.h"

namespace tarvik {

// Room of the path line read from the document file.
inline constexpr size_t kHitPathLineRead = 253;
// Characters of the query text the highlight anchor carries.
inline constexpr size_t kAnchorQueryChars = 60;

// The path of document number d (1-based), relative to "daten" with the
// work's backslashes, up to the first byte below 32. Each of the two files is
// opened, read at one place and closed. A missing file is reported with its
// message (nothing results); a directory or record that cannot be read gives
// nothing and a line on stderr.
std::optional<std::string> ReadDocumentPath(Dialogs& dialogs, int documentNumber,
                                            const std::string& programDir = "");

// The path at the start of a document record (the bytes from its offset on):
// its first 253 bytes up to the first byte below 32. ReadDocumentPath reads
// it so; the web server takes it from the index set it searched.
std::string PathOfRecord(std::string_view record);

// "#hl_" and the first 60 characters of the query text, blanks as "_".
std::string HighlightAnchor(std::string_view queryText);

// Whether the path is a page that gets the anchor: at least 5 characters,
// ending in ".htm" or "html" without regard to case.
bool IsHtmlPath(std::string_view path);

// The part of a hit URL from "daten/" on, encoded as HitUrl encodes it: the
// web server puts its own root before it.
std::string HitLink(std::string_view path, std::string_view anchor);

// The file URL of contentRoot + "daten/" + path (backslashes as "/", the
// Windows-1252 name as the UTF-8 name on disk), percent-encoded so that any
// file name opens; the anchor (Windows-1252) follows percent-encoded as UTF-8,
// which the pages decode back exactly. contentRoot is a folder of the file
// system ending in "/".
std::string HitUrl(std::string_view contentRoot, std::string_view path, std::string_view anchor);

// The URL a hit opens at: the document's path from the document file, with
// the highlight anchor of the query text when it is a page. Nothing when the
// path cannot be read (reported as ReadDocumentPath does, an empty path on
// stderr), and in first-hit mode for a document that is no page.
std::optional<std::string> HitPageUrl(Dialogs& dialogs, int documentNumber,
                                      std::string_view queryText, std::string_view contentRoot,
                                      bool firstHit, const std::string& programDir = "");

}  // namespace tarvik
