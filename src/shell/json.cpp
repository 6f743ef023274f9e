#include "shell/json.h"

#include <cstdlib>

#include "platform/cp1252.h"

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

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::optional<JsonValue> Document() {
        auto v = Value(0);
        SkipBlanks();
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    std::string_view s_;
    size_t pos_ = 0;

    void SkipBlanks() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Eat(char c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth) {
        if (depth > kJsonMaxDepth) return std::nullopt;
        SkipBlanks();
        if (pos_ >= s_.size()) return std::nullopt;
        char c = s_[pos_];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') {
            auto str = StringValue();
            if (!str) return std::nullopt;
            return JsonValue{std::move(*str)};
        }
        if (Word("true")) return JsonValue{true};
        if (Word("false")) return JsonValue{false};
        if (Word("null")) return JsonValue{nullptr};
        return NumberValue();
    }

    std::optional<JsonValue> NumberValue() {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        size_t digits = pos_;
        while (pos_ < s_.size() &&
               ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' || s_[pos_] == 'e' ||
                s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-'))
            ++pos_;
        if (pos_ == digits) return std::nullopt;
        std::string text(s_.substr(start, pos_ - start));
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return std::nullopt;
        return JsonValue{d};
    }

    std::optional<unsigned> Hex4() {
        if (pos_ + 4 > s_.size()) return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    std::optional<std::string> StringValue() {
        if (!Eat('"')) return std::nullopt;
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return std::nullopt;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = Hex4();
                    if (!cp) return std::nullopt;
                    unsigned code = *cp;
                    if (code >= 0xD800 && code <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
                        size_t save = pos_;
                        pos_ += 2;
                        auto low = Hex4();
                        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                        } else {
                            pos_ = save;
                            code = 0xFFFD;
                        }
                    } else if (code >= 0xD800 && code <= 0xDFFF) {
                        code = 0xFFFD;
                    }
                    tarvik::AppendUtf8(out, code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<JsonValue> ArrayValue(int depth) {
        ++pos_;
        auto array = std::make_shared<JsonArray>();
        if (Eat(']')) return JsonValue{array};
        do {
            auto v = Value(depth + 1);
            if (!v) return std::nullopt;
            array->push_back(std::move(*v));
        } while (Eat(','));
        if (!Eat(']')) return std::nullopt;
        return JsonValue{array};
    }

    std::optional<JsonValue> ObjectValue(int depth) {
        ++pos_;
        auto object = std::make_shared<JsonObject>();
        if (Eat('}')) return JsonValue{object};
        do {
            SkipBlanks();
            auto key = StringValue();
            if (!key || !Eat(':')) return std::nullopt;
            auto v = Value(depth + 1);
            if (!v) return std::nullopt;
            object->emplace(std::move(*key), std::move(*v));  // first one wins
        } while (Eat(','));
        if (!Eat('}')) return std::nullopt;
        return JsonValue{object};
    }
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) {
    return Parser(text).Document();
}

}  // namespace tarvik
