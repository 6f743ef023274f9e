// Folders the program needs: its own folder, the content root above it, the
// per-user application-data and documents folders.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// Longest path the program keeps (a 260-byte buffer with its terminator).
inline constexpr size_t kMaxPathLength = 259;

// Looks up an environment variable; tests pass their own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// Full path of the running executable, cut to kMaxPathLength; empty when unknown.
std::string ExecutablePath();

// The executable path cut just after its last "/" (empty without any "/").
std::string ProgramFolderOf(const std::string& executablePath);

// The folder above the program folder, with its trailing "/"; empty when the
// program folder is the root folder or the path has fewer than two "/".
std::string ContentRootOf(const std::string& executablePath);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; no trailing "/".
std::string AppDataFolder(const Environment& env);

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; no trailing "/".
std::string UserDataFolder(const Environment& env);

// XDG_DOCUMENTS_DIR from the user's user-dirs.dirs with "$HOME" expanded, else
// the home folder; no trailing "/".
std::string DocumentsFolder(const Environment& env);
// XDG_PICTURES_DIR the same way, when that folder exists; else the home folder.
std::string PicturesFolder(const Environment& env);

// Creates one folder; false when it cannot be made (also when it exists).
bool CreateFolder(const std::string& path);
// Creates a folder and the folders above it as needed; true when it exists afterwards.
bool CreateFolderTree(const std::string& path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// The names in a folder ("." and ".." left out); none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& path);

// The folder part of a path including its trailing "/", or empty.
std::string FolderOf(const std::string& path);

// The file a path names after following symbolic links of its last part
// (a link's relative target counts from the link's folder); the path itself
// when it is no link. A dangling link gives its missing target; a loop of
// links the path itself, whose opening then fails.
std::string LinkTarget(const std::string& path);

}  // namespace tarvik
