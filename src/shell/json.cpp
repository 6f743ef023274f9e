/*
 * Parses JSON text without exceptions and hands out string values as pointers. ParseJson first
 * mends unpaired surrogate escapes, then parses with a depth limit; malformed or too deeply nested
 * text gives nullopt. The JsonText functions read the result and answer nullptr for a value of
 * another type.
 */
#include "shell/json.h"

#include "platform/ascii.h"

namespace tarvik {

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

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text) {
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limitDepth =
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            // Returning false makes the parser drop just that value, not fail, so the flag records
            // that the whole text is to be refused.
            if (depth > kJsonMaxDepth) tooDeep = true;
            return !tooDeep;
        };
    const std::string mended = MendLoneSurrogates(text);
    nlohmann::json j = nlohmann::json::parse(mended, limitDepth, false);
    if (tooDeep || j.is_discarded()) return std::nullopt;
    return j;
}

const std::string* JsonText(const nlohmann::json& value) {
    // The pointer refers into value and holds only while value exists unchanged.
    return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

const std::string* JsonText(const nlohmann::json& value, std::string_view member) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(member);
    return it == value.end() ? nullptr : JsonText(*it);
}

}  // namespace tarvik
