#include "page_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/cp1252.h"

namespace tarvik::index {
namespace {

constexpr size_t kCharsetScanBytes = 8192;  // a charset declared later than this is not seen
constexpr size_t kMaxEntityName = 32;

bool IsAsciiAlpha(unsigned char b) {
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}
bool IsAsciiAlnum(unsigned char b) {
    return IsAsciiAlpha(b) || (b >= '0' && b <= '9');
}
bool IsSpace(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f';
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(text[pos + i])) != word[i]) return false;
    }
    return true;
}

size_t FindNoCase(std::string_view text, size_t from, std::string_view word) {
    for (size_t i = from; i + word.size() <= text.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(text[i])) == word[0] &&
            StartsWithNoCase(text, i, word))
            return i;
    }
    return std::string_view::npos;
}

// Latin Extended-A (U+0100..U+017F) to the base letter.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOo"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatinExtendedA.size() == 128);

struct EntityTable {
    std::unordered_map<std::string_view, char32_t> all;
    std::unordered_map<std::string_view, char32_t> legacy;  // also recognised without ";"
};

const EntityTable& Entities() {
    static const EntityTable table = [] {
        EntityTable t;
        // U+00A0..U+00FF in order.
        static constexpr std::string_view kLatin1 =
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
            "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 "
            "frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc "
            "Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash "
            "Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring "
            "aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve "
            "oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml";
        char32_t cp = 0xA0;
        for (size_t pos = 0; pos < kLatin1.size();) {
            size_t end = kLatin1.find(' ', pos);
            if (end == std::string_view::npos) end = kLatin1.size();
            const std::string_view name = kLatin1.substr(pos, end - pos);
            t.all.emplace(name, cp);
            t.legacy.emplace(name, cp);
            ++cp;
            pos = end + 1;
        }
        static constexpr std::pair<std::string_view, char32_t> kOthers[] = {
            {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},
            {"apos", '\''},     {"euro", 0x20AC},   {"ndash", 0x2013},  {"mdash", 0x2014},
            {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"ldquo", 0x201C},
            {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"hellip", 0x2026}, {"bull", 0x2022},
            {"trade", 0x2122},  {"dagger", 0x2020}, {"Dagger", 0x2021}, {"permil", 0x2030},
            {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"OElig", 0x152},   {"oelig", 0x153},
            {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},    {"Zcaron", 0x17D},
            {"zcaron", 0x17E},  {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},
            {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009}, {"zwnj", 0x200C},
            {"zwj", 0x200D},    {"lrm", 0x200E},    {"rlm", 0x200F},    {"minus", 0x2212},
            {"hyphen", 0x2010}, {"prime", 0x2032},  {"Prime", 0x2033},  {"mu", 0x3BC},
            {"larr", 0x2190},   {"rarr", 0x2192},   {"le", 0x2264},     {"ge", 0x2265},
        };
        for (const auto& [name, value] : kOthers) t.all.emplace(name, value);
        for (std::string_view name : {"amp", "lt", "gt", "quot"})
            t.legacy.emplace(name, t.all[name]);
        return t;
    }();
    return table;
}

// The code point of the entity at text[pos] ('&'); pos moves past it. Nothing
// is consumed when it is not an entity.
bool DecodeEntity(std::string_view text, size_t& pos, char32_t& cp) {
    size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const size_t digitsBegin = i;
        uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const int d = HexDigitValue(c);
            if (d < 0 || (!hex && d > 9)) break;
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        }
        if (i == digitsBegin) return false;
        if (i < text.size() && text[i] == ';') ++i;
        if (value >= 0x80 && value <= 0x9F) {
            // As browsers do: these numbers name the Windows-1252 characters.
            cp = Cp1252ToCodePoint(static_cast<unsigned char>(value));
        } else if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            cp = 0xFFFD;
        } else {
            cp = value;
        }
        pos = i;
        return true;
    }
    const size_t nameBegin = i;
    while (i < text.size() && i - nameBegin <= kMaxEntityName &&
           IsAsciiAlnum(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == nameBegin) return false;
    const std::string_view name = text.substr(nameBegin, i - nameBegin);
    const EntityTable& table = Entities();
    if (i < text.size() && text[i] == ';') {
        const auto it = table.all.find(name);
        if (it == table.all.end()) return false;
        cp = it->second;
        pos = i + 1;
        return true;
    }
    // Without ";" only the old Latin-1 names count, and the longest one that
    // begins the run, as browsers read "&auml" and "&ampx".
    for (size_t len = std::min(name.size(), size_t{6}); len >= 2; --len) {
        const auto it = table.legacy.find(name.substr(0, len));
        if (it != table.legacy.end()) {
            cp = it->second;
            pos = nameBegin + len;
            return true;
        }
    }
    return false;
}

bool IsInlineTag(std::string_view name) {
    static constexpr std::string_view kInline[] = {
        "a",     "abbr", "acronym", "b",      "bdi", "bdo", "big",  "cite", "code", "data", "del",
        "dfn",   "em",   "font",    "i",      "ins", "kbd", "mark", "nobr", "q",    "s",    "samp",
        "small", "span", "strike",  "strong", "sub", "sup", "time", "tt",   "u",    "var",  "wbr"};
    return std::find(std::begin(kInline), std::end(kInline), name) != std::end(kInline);
}

bool IsEmphasisTag(std::string_view name) {
    return name == "b" || name == "strong" || name == "em" || name == "i" || name == "u" ||
           name == "mark" || name == "h4" || name == "h5" || name == "h6";
}

struct Attribute {
    std::string_view name;  // lower case is not guaranteed; compare with EqualsNoCase
    std::string_view value;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(a[i])) !=
            AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

class Extractor {
  public:
    Extractor(std::string_view page, Charset charset) : page_(page), charset_(charset) {
        out_.charset = charset;
    }

    PageText Run() {
        size_t i = 0;
        while (i < page_.size()) {
            const size_t lt = page_.find('<', i);
            const size_t textEnd = lt == std::string_view::npos ? page_.size() : lt;
            if (textEnd > i) Text(i, textEnd);
            if (lt == std::string_view::npos) break;
            i = Markup(lt);
        }
        TrimTrailingBlank(out_.title);
        TrimTrailingBlank(out_.firstHeading);
        return std::move(out_);
    }

  private:
    // Handles the markup at page_[lt] == '<'; returns where text goes on.
    size_t Markup(size_t lt) {
        const size_t n = page_.size();
        if (page_.compare(lt, 4, "<!--") == 0) {
            const size_t end = page_.find("-->", lt + 4);
            return end == std::string_view::npos ? n : end + 3;
        }
        const unsigned char next = lt + 1 < n ? page_[lt + 1] : 0;
        if (next == '!' || next == '?') {
            const size_t end = page_.find('>', lt + 2);
            return end == std::string_view::npos ? n : end + 1;
        }
        const bool closing = next == '/';
        size_t p = lt + (closing ? 2 : 1);
        if (p >= n || !IsAsciiAlpha(static_cast<unsigned char>(page_[p]))) {
            Text(lt, lt + 1);  // a lone "<" is text
            return lt + 1;
        }
        const size_t nameBegin = p;
        while (p < n && !IsSpace(page_[p]) && page_[p] != '/' && page_[p] != '>') ++p;
        tagName_.clear();
        for (size_t k = nameBegin; k < p && tagName_.size() < kMaxEntityName; ++k)
            tagName_ += static_cast<char>(AsciiLower(static_cast<unsigned char>(page_[k])));
        attributes_.clear();
        p = ReadAttributes(p);
        if (closing) {
            EndTag(tagName_);
            return p;
        }
        return StartTag(tagName_, p);
    }

    // Reads attributes up to and past the closing ">".
    size_t ReadAttributes(size_t p) {
        const size_t n = page_.size();
        while (p < n) {
            while (p < n && (IsSpace(page_[p]) || page_[p] == '/')) ++p;
            if (p >= n) break;
            if (page_[p] == '>') return p + 1;
            const size_t nameBegin = p;
            while (p < n && !IsSpace(page_[p]) && page_[p] != '=' && page_[p] != '>' &&
                   !(page_[p] == '/' && p > nameBegin))
                ++p;
            if (p == nameBegin) ++p;  // a stray "=" or quote
            Attribute attr{page_.substr(nameBegin, p - nameBegin), {}};
            while (p < n && IsSpace(page_[p])) ++p;
            if (p < n && page_[p] == '=') {
                ++p;
                while (p < n && IsSpace(page_[p])) ++p;
                if (p < n && (page_[p] == '"' || page_[p] == '\'')) {
                    const char quote = page_[p];
                    const size_t end = page_.find(quote, p + 1);
                    const size_t valueEnd = end == std::string_view::npos ? n : end;
                    attr.value = page_.substr(p + 1, valueEnd - p - 1);
                    p = valueEnd == n ? n : valueEnd + 1;
                } else {
                    const size_t valueBegin = p;
                    while (p < n && !IsSpace(page_[p]) && page_[p] != '>') ++p;
                    attr.value = page_.substr(valueBegin, p - valueBegin);
                }
            }
            attributes_.push_back(attr);
        }
        return n;
    }

    std::string_view AttributeValue(std::string_view name) const {
        for (const Attribute& a : attributes_) {
            if (EqualsNoCase(a.name, name)) return a.value;
        }
        return {};
    }

    size_t StartTag(const std::string& name, size_t after) {
        if (name == "script" || name == "style" || name == "noscript") {
            const size_t end = FindNoCase(page_, after, "</" + name);
            if (end == std::string_view::npos) return page_.size();
            const size_t gt = page_.find('>', end);
            return gt == std::string_view::npos ? page_.size() : gt + 1;
        }
        if (name == "title") {
            const size_t end = FindNoCase(page_, after, "</title");
            const size_t textEnd = end == std::string_view::npos ? page_.size() : end;
            if (!haveTitle_) {
                haveTitle_ = true;
                std::string decoded;
                Decode(after, textEnd, decoded);
                CollapseInto(out_.title, decoded);
                SwitchClass(kClassTitle);
                AppendBlank();
                out_.text += out_.title;
                AppendBlank();
            }
            if (end == std::string_view::npos) return page_.size();
            const size_t gt = page_.find('>', end);
            return gt == std::string_view::npos ? page_.size() : gt + 1;
        }
        if (name == "head") {
            inHead_ = true;
        } else if (name == "body") {
            inHead_ = false;
        } else if (name == "meta") {
            if (EqualsNoCase(AttributeValue("name"), "keywords"))
                Keywords(AttributeValue("content"));
        } else if (name == "h1") {
            ++heading1_;
            if (headingState_ == HeadingState::None) headingState_ = HeadingState::Capturing;
        } else if (name == "h2" || name == "h3") {
            ++heading23_;
        } else if (IsEmphasisTag(name)) {
            ++emphasis_;
        }
        if (!IsInlineTag(name)) AppendBlank();
        return after;
    }

    void EndTag(const std::string& name) {
        if (name == "head") {
            inHead_ = false;
        } else if (name == "h1") {
            if (heading1_ > 0) --heading1_;
            if (heading1_ == 0 && headingState_ == HeadingState::Capturing)
                headingState_ = HeadingState::Done;
        } else if (name == "h2" || name == "h3") {
            if (heading23_ > 0) --heading23_;
        } else if (IsEmphasisTag(name)) {
            if (emphasis_ > 0) --emphasis_;
        }
        if (!IsInlineTag(name)) AppendBlank();
    }

    void Keywords(std::string_view value) {
        std::string decoded;
        DecodeRange(value, decoded);
        SwitchClass(kClassEmphasis);
        AppendBlank();
        for (char c : decoded) out_.text += (c == ',' || c == ';') ? ' ' : c;
        AppendBlank();
    }

    uint8_t CurrentClass() const {
        if (heading1_ > 0) return kClassHeading1;
        if (heading23_ > 0) return kClassHeading23;
        if (emphasis_ > 0) return kClassEmphasis;
        return kClassBody;
    }

    void SwitchClass(uint8_t cls) {
        if (cls == class_) return;
        class_ = cls;
        out_.text += static_cast<char>(kClassMark + cls);
    }

    // A blank after a class mark counts too: only blank after blank is dropped.
    void AppendBlank() {
        if (!out_.text.empty() && out_.text.back() != ' ') out_.text += ' ';
    }

    void Text(size_t begin, size_t end) {
        if (inHead_) return;
        SwitchClass(CurrentClass());
        const size_t before = out_.text.size();
        Decode(begin, end, out_.text);
        // Collapse blanks in what was appended.
        size_t w = before;
        for (size_t r = before; r < out_.text.size(); ++r) {
            const char c = out_.text[r];
            if (c == ' ' && w > 0 && out_.text[w - 1] == ' ') continue;
            out_.text[w++] = c;
        }
        out_.text.resize(w);
        if (headingState_ == HeadingState::Capturing)
            CollapseInto(out_.firstHeading, std::string_view(out_.text).substr(before));
    }

    void Decode(size_t begin, size_t end, std::string& out) const {
        DecodeRange(page_.substr(begin, end - begin), out);
    }

    // Raw page bytes in the page's charset, entities decoded, to Windows-1252.
    void DecodeRange(std::string_view raw, std::string& out) const {
        out.reserve(out.size() + raw.size());
        size_t i = 0;
        while (i < raw.size()) {
            const auto b = static_cast<unsigned char>(raw[i]);
            if (b == '&') {
                char32_t cp;
                if (DecodeEntity(raw, i, cp)) {
                    AppendCodePoint(out, cp);
                } else {
                    out += '&';
                    ++i;
                }
                continue;
            }
            if (b < 0x80) {
                if (b < 0x20 || b == 0x7F) {
                    out += ' ';
                } else {
                    out += static_cast<char>(b);
                }
                ++i;
                continue;
            }
            if (charset_ == Charset::Utf8) {
                char32_t cp;
                const size_t len = DecodeUtf8(raw, i, cp);
                if (len > 0) {
                    AppendCodePoint(out, cp);
                    i += len;
                    continue;
                }
                // A stray byte: read as Windows-1252, the usual mislabelling.
            }
            AppendCodePoint(
                out, charset_ == Charset::Latin9 ? Latin9ToCodePoint(b) : Cp1252ToCodePoint(b));
            ++i;
        }
    }

    static char32_t Latin9ToCodePoint(unsigned char b) {
        switch (b) {
            case 0xA4:
                return 0x20AC;
            case 0xA6:
                return 0x160;
            case 0xA8:
                return 0x161;
            case 0xB4:
                return 0x17D;
            case 0xB8:
                return 0x17E;
            case 0xBC:
                return 0x152;
            case 0xBD:
                return 0x153;
            case 0xBE:
                return 0x178;
            default:
                return b < 0xA0 && b >= 0x80 ? 0xFFFD : b;
        }
    }

    static void CollapseInto(std::string& target, std::string_view text) {
        for (char c : text) {
            if (IsClassMark(static_cast<unsigned char>(c))) continue;
            if (c == ' ' && (target.empty() || target.back() == ' ')) continue;
            target += c;
        }
    }

    static void TrimTrailingBlank(std::string& s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
    }

    enum class HeadingState { None, Capturing, Done };

    std::string_view page_;
    Charset charset_;
    PageText out_;
    std::string tagName_;
    std::vector<Attribute> attributes_;
    bool inHead_ = false;
    bool haveTitle_ = false;
    int heading1_ = 0;
    int heading23_ = 0;
    int emphasis_ = 0;
    uint8_t class_ = 0xFF;  // no mark written yet
    HeadingState headingState_ = HeadingState::None;
};

std::optional<Charset> CharsetByName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    if (lower == "utf-8" || lower == "utf8") return Charset::Utf8;
    if (lower == "iso-8859-15" || lower == "latin-9" || lower == "latin9" || lower == "iso8859-15")
        return Charset::Latin9;
    if (lower == "windows-1252" || lower == "cp1252" || lower == "iso-8859-1" ||
        lower == "iso8859-1" || lower == "latin1" || lower == "latin-1" || lower == "us-ascii" ||
        lower == "ascii" || lower == "x-cp1252")
        return Charset::Windows1252;
    return std::nullopt;
}

}  // namespace

void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF) return;
    if (cp < 0x20 || cp == 0x7F || cp == 0xA0 || (cp >= 0x80 && cp < 0xA0)) {
        out += ' ';
        return;
    }
    if (cp < 0x80 || cp > 0xA0) {
        const int b = CodePointToCp1252(cp);
        if (b >= 0) {
            out += static_cast<char>(b);
            return;
        }
    }
    if (cp >= 0x100 && cp < 0x180) {
        out += kLatinExtendedA[cp - 0x100];
        return;
    }
    if (cp == 0x308 && !out.empty()) {
        // A combining diaeresis after a, o, u makes the umlaut.
        static constexpr std::string_view kBase = "aouAOU";
        static constexpr std::string_view kUmlaut = "\xE4\xF6\xFC\xC4\xD6\xDC";
        const size_t k = kBase.find(out.back());
        if (k != std::string_view::npos) out.back() = kUmlaut[k];
        return;
    }
    if (cp >= 0x300 && cp < 0x370) return;  // other combining marks
    if ((cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212) {
        out += '-';
    } else if (cp == 0x2032) {
        out += '\'';
    } else if (cp == 0x2033) {
        out += '"';
    } else if (cp == 0x3BC) {
        out += '\xB5';
    } else if (cp == 0x1E9E) {
        out += '\xDF';
    } else {
        out += ' ';
    }
}

Charset DetectCharset(std::string_view page) {
    if (page.substr(0, 3) == "\xEF\xBB\xBF") return Charset::Utf8;
    const std::string_view head = page.substr(0, kCharsetScanBytes);
    for (size_t at = FindNoCase(head, 0, "charset"); at != std::string_view::npos;
         at = FindNoCase(head, at + 7, "charset")) {
        size_t p = at + 7;
        while (p < head.size() && IsSpace(head[p])) ++p;
        if (p >= head.size() || head[p] != '=') continue;
        ++p;
        while (p < head.size() && (IsSpace(head[p]) || head[p] == '"' || head[p] == '\'')) ++p;
        const size_t begin = p;
        while (p < head.size() && (IsAsciiAlnum(head[p]) || head[p] == '-' || head[p] == '_')) ++p;
        if (auto cs = CharsetByName(head.substr(begin, p - begin))) return *cs;
    }
    if (const size_t at = FindNoCase(head, 0, "<?xml"); at == 0) {
        const size_t enc = FindNoCase(head, 0, "encoding=");
        if (enc != std::string_view::npos && enc + 10 < head.size()) {
            size_t p = enc + 10;
            const size_t begin = p;
            while (p < head.size() && (IsAsciiAlnum(head[p]) || head[p] == '-')) ++p;
            if (auto cs = CharsetByName(head.substr(begin, p - begin))) return *cs;
        }
    }
    // Undeclared: UTF-8 only when the bytes say so unmistakably.
    bool multiByte = false;
    for (size_t i = 0; i < page.size();) {
        if (static_cast<unsigned char>(page[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(page, i, cp);
        if (len == 0) return Charset::Windows1252;
        multiByte = true;
        i += len;
    }
    return multiByte ? Charset::Utf8 : Charset::Windows1252;
}

PageText ExtractPageText(std::string_view page) {
    const Charset charset = DetectCharset(page);
    if (charset == Charset::Utf8 && page.substr(0, 3) == "\xEF\xBB\xBF") page.remove_prefix(3);
    return Extractor(page, charset).Run();
}

}  // namespace tarvik::index
