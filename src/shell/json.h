// The messages of the page bridge and the results of scripts, read with
// nlohmann-json (numbers independent of the locale). Hostile text gives
// nothing, never a crash or an exception; nesting is limited. Readers check a
// value's type before they take it (is_string() before get_ref), so that odd
// values read as absent.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

inline constexpr int kJsonMaxDepth = 32;

// Strings come out as UTF-8; lone surrogates become U+FFFD.
std::optional<nlohmann::json> ParseJson(std::string_view text);

// The text of a string value, or nullptr for any other value.
const std::string* JsonText(const nlohmann::json& value);
// The text of an object's member, or nullptr when value is no object, lacks
// the member, or the member is no string.
const std::string* JsonText(const nlohmann::json& value, std::string_view member);

}  // namespace tarvik
