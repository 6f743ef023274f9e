/*
 * Works out the program's and the user's folders and wraps a few file system queries. The user's
 * folders are derived from variables asked through the Environment passed in, with the home folder
 * as fallback; the documents and pictures folders also need the user-dirs.dirs file in the
 * configuration folder. Folders cut from a path keep their trailing "/", so a name can be appended
 * directly, while the XDG folders come without one. Reasons for failures are not passed on:
 * callers see an empty result, false or a fallback path.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/line_reader.h"

namespace tarvik {

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // A variable set to nothing gives an empty string, an unset one nullopt. The text is
        // copied because later changes to the environment may invalidate the pointer.
        const char* v = std::getenv(name.c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target silently and adds no terminator, so a completely filled buffer
    // counts as cut off and the path as unknown.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<size_t>(n)).substr(0, kMaxPathLength);
}

std::string ProgramFolderOf(const std::string& executablePath) {
    size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) return {};
    return executablePath.substr(0, slash + 1);
}

std::string ContentRootOf(const std::string& executablePath) {
    size_t last = executablePath.rfind('/');
    // A slash at index 0 has nothing before it, and last - 1 would wrap around.
    // "/opt/app/bin/prog" has its last slashes at 8 and 12 and gives "/opt/app/"; "/prog" gives
    // nothing.
    if (last == std::string::npos || last == 0) return {};
    size_t above = executablePath.rfind('/', last - 1);
    if (above == std::string::npos) return {};
    return executablePath.substr(0, above + 1);
}

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// home folder's subfolder.
std::string XdgBaseFolder(const Environment& env, const char* variable, const char* underHome) {
    auto xdg = env(variable);
    if (xdg && !xdg->empty() && xdg->front() == '/') {
        while (xdg->size() > 1 && xdg->back() == '/') xdg->pop_back();
        return *xdg;
    }
    auto home = env("HOME");
    if (!home || home->empty()) return {};
    while (home->size() > 1 && home->back() == '/') home->pop_back();
    // A home of "/" is dropped before joining, so the result is "/.config" and not "//.config".
    return (*home == "/" ? std::string{} : *home) + underHome;
}

}  // namespace

std::string AppDataFolder(const Environment& env) {
    return XdgBaseFolder(env, "XDG_CONFIG_HOME", "/.config");
}

std::string UserDataFolder(const Environment& env) {
    return XdgBaseFolder(env, "XDG_DATA_HOME", "/.local/share");
}

namespace {

std::string XdgUserFolder(const Environment& env, std::string_view key) {
    std::string home = env("HOME").value_or("");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    std::string dirsFile = AppDataFolder(env) + "/user-dirs.dirs";
    if (auto file = ByteFile::Open(dirsFile)) {
        LineReader reader(file->Bytes());
        std::string_view line;
        while (reader.Read(line, 4096)) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.remove_suffix(1);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            // The key includes its "=", so a longer variable name cannot match. Lines starting
            // with "#" fail the comparison as well.
            if (line.substr(0, key.size()) != key) continue;
            std::string_view value = line.substr(key.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // With HOME at "/home/u", the value "$HOME/Docs/" becomes "/home/u/Docs". A result
            // that is not absolute is passed over and the search goes on, so the first usable line
            // wins.
            std::string folder;
            if (value.substr(0, 5) == "$HOME")
                folder = home + std::string(value.substr(5));
            else
                folder = std::string(value);
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            if (!folder.empty() && folder.front() == '/') return folder;
        }
    }
    return home;
}

}  // namespace

std::string DocumentsFolder(const Environment& env) {
    return XdgUserFolder(env, "XDG_DOCUMENTS_DIR=");
}

std::string PicturesFolder(const Environment& env) {
    std::string folder = XdgUserFolder(env, "XDG_PICTURES_DIR=");
    // Unlike the documents folder, this one has to exist; otherwise the home folder is returned
    // without a check.
    if (IsDirectory(folder)) return folder;
    std::string home = env("HOME").value_or("");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

bool CreateFolder(const std::string& path) {
    return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

bool CreateFolderTree(const std::string& path) {
    if (path.empty()) return false;
    // Starts at index 1 to leave out the root. For "/a/b/c" the loop makes "/a" and "/a/b", and
    // the call after it the folder itself. mkdir also fails for folders that exist, so its results
    // are ignored and the final check decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    mkdir(path.c_str(), 0777);
    return IsDirectory(path);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while folders, pipes and devices do
    // not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

std::string LinkTarget(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the system follows them
    std::string current = path;
    for (int k = 0; k < kMaxLinks; ++k) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // One byte more than the reported length, so that a link that grew since lstat fills the
        // buffer and is noticed below. Some file systems report a length of 0; 255 is assumed
        // then.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        // From "/etc/a" a target "b/c" leads to "/etc/b/c", while an absolute target replaces the
        // path altogether.
        current = target.front() == '/' ? target : FolderOf(current) + target;
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

}  // namespace tarvik
