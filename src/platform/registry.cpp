/*
 * Maps a key path and a value name to a section and a key of one INI file. Nothing is cached: a
 * read parses the file again, and a change goes through the profile writer. With an empty path,
 * writes return false and reads return nothing.
 */
#include "platform/registry.h"

#include "platform/profile.h"

namespace tarvik {

RegistryStore RegistryStore::ForUser(const Environment& env) {
    const std::string appData = AppDataFolder(env);
    return RegistryStore(appData.empty() ? std::string{} : appData + "/Velmora/registry.ini");
}

bool RegistryStore::SetValue(std::string_view keyPath, std::string_view name,
                             std::string_view value) {
    if (path_.empty()) return false;
    std::string folder = FolderOf(path_);
    if (!folder.empty()) CreateFolderTree(folder.substr(0, folder.size() - 1));
    // A line break would end the value's line; quotes keep leading or trailing blanks and quotes.
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    // The profile reader removes one surrounding pair of quotes, so this pair is the one lost: a
    // value "x" with its own quotes comes back with them.
    return WriteProfileString(keyPath, name, "\"" + std::string(value) + "\"", path_);
}

std::optional<std::string> RegistryStore::GetValue(std::string_view keyPath,
                                                   std::string_view name) const {
    if (path_.empty()) return std::nullopt;
    return Profile::Load(path_).Value(keyPath, name);
}

bool RegistryStore::DeleteValue(std::string_view keyPath, std::string_view name) {
    if (path_.empty()) return false;
    return WriteProfileString(keyPath, name, std::nullopt, path_);
}

}  // namespace tarvik
