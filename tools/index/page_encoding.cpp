/*
 * Brings the encoded parts of a page to Windows-1252: it finds the charset, resolves character
 * references and writes code points as bytes. DetectCharset comes first, passing declared names to
 * CharsetByName and falling back on the bytes themselves. While the text is decoded, DecodeEntity
 * yields a code point for a reference, and AppendCodePoint turns that or a decoded character into
 * at most one byte. An impossible reference becomes U+FFFD and so ends as a blank. The entity
 * table is the one shared state, built on first use and read-only afterwards.
 */
#include "page_encoding.h"

#include <string>
#include <unordered_map>

#include "platform/cp1252.h"

namespace tarvik::index {
namespace detail {
namespace {

constexpr size_t kCharsetScanBytes = 8192;  // a charset declared later than this is not seen

// Latin Extended-A (U+0100..U+017F) to the base letter.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOo"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// AppendCodePoint indexes this string with cp - 0x100, so it needs exactly one letter per code
// point: U+010D gives index 13, a "c".
static_assert(kLatinExtendedA.size() == 128);

struct EntityTable {
    std::unordered_map<std::string_view, char32_t> all;
    std::unordered_map<std::string_view, char32_t> legacy;  // also recognised without ";"
};

const EntityTable& Entities() {
    // The language runs this initialiser once even when several page workers arrive together.
    // Afterwards the maps are only read, so lookups need no lock.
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
        // The code point comes from a name's place in the list alone: nbsp is 0xA0, and auml, 68
        // places on, is 0xE4. Dropping a name would shift all that follow.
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

}  // namespace

// pos must stand on the "&". It moves, and cp is set, only on success; a caller that gets false
// has to step over the "&" itself or it would meet the same one again.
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
            // Stops adding once the value is past the last code point. The largest result is then
            // 0x10FFFF * 16 + 15, which fits 32 bits, while further digits are still consumed:
            // "&#99999999999;" ends as U+FFFD and leaves no digits in the text.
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
        // Lengths run from 6 down to 2, those of the longest and shortest old names ("Agrave",
        // "lt"). For "&ampx" the try at 4 fails, "amp" matches at 3, and pos stops before the "x",
        // which stays text.
        const auto it = table.legacy.find(name.substr(0, len));
        if (it != table.legacy.end()) {
            cp = it->second;
            pos = nameBegin + len;
            return true;
        }
    }
    return false;
}

// Compares whole names, ignoring ASCII case. An unknown name gives nothing, which lets
// DetectCharset go on to the next declaration.
std::optional<Charset> CharsetByName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    if (lower == "utf-8" || lower == "utf8") return Charset::Utf8;
    if (lower == "iso-8859-15" || lower == "latin-9" || lower == "latin9" || lower == "iso8859-15")
        return Charset::Latin9;
    // ISO-8859-1 shares these bytes except 0x80..0x9F, where it has controls and Windows-1252 has
    // mostly printable characters, so one charset serves both.
    if (lower == "windows-1252" || lower == "cp1252" || lower == "iso-8859-1" ||
        lower == "iso8859-1" || lower == "latin1" || lower == "latin-1" || lower == "us-ascii" ||
        lower == "ascii" || lower == "x-cp1252")
        return Charset::Windows1252;
    return std::nullopt;
}

}  // namespace detail

using namespace detail;

void AppendCodePoint(std::string& out, char32_t cp) {
    // These vanish rather than become blanks, so that a soft hyphen inside a word does not cut it
    // in two.
    if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF) return;
    if (cp < 0x20 || cp == 0x7F || cp == 0xA0 || (cp >= 0x80 && cp < 0xA0)) {
        out += ' ';
        return;
    }
    if (cp < 0x80 || cp > 0xA0) {
        // Tried before the replacements below, so that what Windows-1252 holds keeps its own byte:
        // U+0160 becomes 0x8A, not "S", and the dash U+2013 does not reach the "-" case.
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
    // Works on the byte written last, so the base letter must already be in out: "u" followed by
    // U+0308 gives 0xFC. After any other byte the mark is dropped.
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
    // Looks for the bare word anywhere in the scanned bytes, not just in a meta tag. A hit without
    // "=" or with an unknown name is passed over, and the search resumes 7 bytes on, the length of
    // the word.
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
        // The 10 covers the 9 bytes of "encoding=" and the opening quote.
        if (enc != std::string_view::npos && enc + 10 < head.size()) {
            size_t p = enc + 10;
            const size_t begin = p;
            while (p < head.size() && (IsAsciiAlnum(head[p]) || head[p] == '-')) ++p;
            if (auto cs = CharsetByName(head.substr(begin, p - begin))) return *cs;
        }
    }
    // Undeclared: UTF-8 only when the bytes say so unmistakably.
    bool multiByte = false;
    // Scans the whole page, not just its head. One malformed sequence, such as 0xE4 before a plain
    // letter, settles it for Windows-1252; so does pure ASCII, which reads the same either way.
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

}  // namespace tarvik::index
