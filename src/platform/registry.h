// The per-user settings store that stands in for HKEY_CURRENT_USER: one INI
// file, one section per key path (spelt with backslashes as on Windows), values as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace tarvik {

class RegistryStore {
  public:
    // The store file: <application-data folder>/Velmora/registry.ini; a store
    // without a file (no home folder) keeps nothing.
    static RegistryStore ForUser(const Environment& env);
    explicit RegistryStore(std::string filePath) : path_(std::move(filePath)) {}

    // Creates the store's folder and sets the value; false when that fails.
    bool SetValue(std::string_view keyPath, std::string_view name, std::string_view value);
    std::optional<std::string> GetValue(std::string_view keyPath, std::string_view name) const;
    bool DeleteValue(std::string_view keyPath, std::string_view name);

    const std::string& FilePath() const { return path_; }

  private:
    std::string path_;
};

}  // namespace tarvik
