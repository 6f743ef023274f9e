#include "shell/json.h"

#include <nlohmann/json.hpp>

#include "platform/ascii.h"

namespace tarvik {

const JsonArray* JsonValue::Array() const {
    auto p = std::get_if<std::shared_ptr<JsonArray>>(&value);
    return p ? p->get() : nullptr;
}

const JsonObject* JsonValue::Object() const {
    auto p = std::get_if<std::shared_ptr<JsonObject>>(&value);
    return p ? p->get() : nullptr;
}

const JsonValue* JsonValue::Member(std::string_view name) const {
    const JsonObject* o = Object();
    if (!o) return nullptr;
    auto it = o->find(name);
    return it == o->end() ? nullptr : &it->second;
}

namespace {

// Escaped surrogates that do not make a pair become U+FFFD; the library
// would refuse the whole text for them, as for other malformed text.
std::string MendLoneSurrogates(std::string_view text) {
    auto surrogateAt = [&text](size_t i, unsigned lo, unsigned hi) {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
        unsigned v = 0;
        for (size_t k = 2; k < 6; ++k) {
            const int d = HexDigitValue(static_cast<unsigned char>(text[i + k]));
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned>(d);
        }
        return v >= lo && v <= hi;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        if (surrogateAt(i, 0xD800, 0xDBFF) && surrogateAt(i + 6, 0xDC00, 0xDFFF)) {
            out.append(text.substr(i, 12));
            i += 12;
        } else if (surrogateAt(i, 0xD800, 0xDFFF)) {
            out += "\\uFFFD";
            i += 6;
        } else {
            out.append(text.substr(i, 2));  // any other escape, kept whole
            i += 2;
        }
    }
    return out;
}

JsonValue Convert(const nlohmann::json& j) {
    JsonValue v;
    switch (j.type()) {
        case nlohmann::json::value_t::boolean:
            v.value = j.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            v.value = j.get<double>();
            break;
        case nlohmann::json::value_t::string:
            v.value = j.get<std::string>();
            break;
        case nlohmann::json::value_t::array: {
            auto array = std::make_shared<JsonArray>();
            array->reserve(j.size());
            for (const auto& item : j) array->push_back(Convert(item));
            v.value = std::move(array);
            break;
        }
        case nlohmann::json::value_t::object: {
            auto object = std::make_shared<JsonObject>();
            for (const auto& [key, item] : j.items()) object->emplace(key, Convert(item));
            v.value = std::move(object);
            break;
        }
        default:
            break;
    }
    return v;
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) {
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limitDepth =
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kJsonMaxDepth) tooDeep = true;
            return !tooDeep;
        };
    const std::string mended = MendLoneSurrogates(text);
    const nlohmann::json j = nlohmann::json::parse(mended, limitDepth, false);
    if (tooDeep || j.is_discarded()) return std::nullopt;
    return Convert(j);
}

}  // namespace tarvik
