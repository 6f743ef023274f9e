// The messages of the page bridge and the results of scripts, read with
// nlohmann-json (numbers independent of the locale) into a small value tree.
// Hostile text gives nothing, never a crash; nesting is limited.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvik {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        value = nullptr;

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    const std::string* String() const { return std::get_if<std::string>(&value); }
    const bool* Bool() const { return std::get_if<bool>(&value); }
    const double* Number() const { return std::get_if<double>(&value); }
    const JsonArray* Array() const;
    const JsonObject* Object() const;
    // Member of an object, or nullptr.
    const JsonValue* Member(std::string_view name) const;
};

inline constexpr int kJsonMaxDepth = 32;

// Strings come out as UTF-8; lone surrogates become U+FFFD.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace tarvik
