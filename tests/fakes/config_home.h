// An environment that names only a private configuration folder, so a test's
// INI files never touch the user's own.
#pragma once

#include <optional>
#include <string>

#include "platform/paths.h"

namespace tarvik::testing {

inline Environment ConfigHomeOnly(std::string config) {
    return [config = std::move(config)](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return config;
        return std::nullopt;
    };
}

}  // namespace tarvik::testing
