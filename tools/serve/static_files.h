// The work's pages as files of one folder: a safe path below it to the file,
// its content type, and the validators (ETag, Last-Modified) of its version.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::serve {

// The content type by the name's extension (any letter case).
std::string ContentTypeOf(std::string_view name);

// Whether the client's cache may keep answers of this type compressed.
bool IsCompressible(std::string_view contentType);

struct StaticFile {
    std::string path;  // of the file system, below the folder
    struct stat st {};
};

// The regular file that relative names below the folder (whose real path is
// realFolder), or nothing: no path out of it, by segments or by symbolic
// links, and never a directory.
std::optional<StaticFile> FindStaticFile(const std::string& realFolder, std::string_view relative);

std::string EntityTag(const struct stat& st);
std::string HttpDate(time_t when);
// Whether the request's validators show that the client holds this version.
bool NotModified(const struct stat& st, const std::string& tag,
                 const std::optional<std::string>& ifNoneMatch,
                 const std::optional<std::string>& ifModifiedSince);

}  // namespace tarvik::serve
