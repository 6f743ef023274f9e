// Form-data files on disk: reading with the size limit, writing completely or
// not at all, and the German error texts of a file that cannot be created.
// Paths here are Windows-1252 core texts; the disk names are their UTF-8 form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarvik {

// A form-data file is read up to this many bytes; the rest is left unread.
inline constexpr size_t kFormDataReadLimit = 320000;

// A chosen name that holds a character Windows-1252 lacks carries a NUL in
// its place: such a file is neither read, nor tested, nor written (EILSEQ).
bool UsableName(std::string_view corePath);
// The name as a message shows it: such characters as "?".
std::string ShownName(std::string corePath);

// The name of a core path (Windows-1252) on disk (UTF-8).
std::string DiskPath(const std::string& corePath);

// The file's text: at most kFormDataReadLimit bytes, ending before the first
// NUL byte. Nothing when it cannot be opened or read, or is no regular file.
std::optional<std::string> ReadFormDataText(const std::string& corePath);

// True when the file exists and can be opened for reading.
bool FormDataFileExists(const std::string& corePath);

// Replaces the file by one holding exactly bytes: a temporary file in the same
// folder, renamed over the target once it is complete. An existing file keeps
// its permissions, and one that may not be written is refused like the
// creation of a read-only file. A failure to "write" the file on disk, with
// the errno; the target is then left as it was.
Status WriteFileCompletely(const std::string& corePath, std::string_view bytes);

// The error of a failed creation as the error box shows it: errno mapped to
// the number the error table knows; unknown values stay as they are.
struct ShownFileError {
    int number = 0;
    std::string text;  // Windows-1252
};
ShownFileError FileErrorOfErrno(int error);

// German text of an error number (its low 16 bits are looked up).
std::string FileErrorText(int number);

}  // namespace tarvik
