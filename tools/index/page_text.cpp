/*
 * Turns a page's raw bytes into one Windows-1252 string, with the title and first heading also
 * kept apart. ExtractPageText settles the charset and gives the page to an Extractor, whose Run
 * walks it once, handing the stretches between tags to Text and each "<" it meets to Markup.
 * Heading and emphasis tags mainly change counters; the next text derives its class from them and
 * puts a mark byte before itself when the class has changed. Title and meta keywords bypass that
 * path and write straight into the text, so they come through although other head text is dropped.
 */
#include "page_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "page_encoding.h"
#include "platform/cp1252.h"

namespace tarvik::index {
namespace {

using namespace detail;

// Tags listed here put no blank into the text, so a word partly in bold is not split by one. Any
// other name, known or not, separates words.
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

// Both are views into the page, with character references in the value still undecoded.
struct Attribute {
    std::string_view name;  // lower case is not guaranteed; compare ignoring ASCII case
    std::string_view value;
};

// Serves one page: Run moves the result out, so it is to be called once. The page is viewed, not
// copied, and its bytes have to outlive the object.
class Extractor {
  public:
    Extractor(std::string_view page, Charset charset) : page_(page), charset_(charset) {
        out_.charset = charset;
        // The text is about as long as the page's bytes: grown, it would be
        // copied a dozen times.
        out_.text.reserve(page.size());
    }

    PageText Run() {
        size_t i = 0;
        while (i < page_.size()) {
            const size_t lt = page_.find('<', i);
            const size_t textEnd = lt == std::string_view::npos ? page_.size() : lt;
            if (textEnd > i) Text(i, textEnd);
            if (lt == std::string_view::npos) break;
            // Markup returns a place beyond lt in every case, which keeps this loop moving.
            i = Markup(lt);
        }
        // Trailing blanks can go only now: while the walk ran, more text could still have followed
        // them.
        TrimTrailingBlank(out_.title);
        TrimTrailingBlank(out_.firstHeading);
        return std::move(out_);
    }

  private:
    // Handles the markup at page_[lt] == '<'; returns where text goes on.
    size_t Markup(size_t lt) {
        const size_t n = page_.size();
        // Has to come before the test for "!", which ends at the first ">", while a comment may
        // contain that sign. A comment left open takes the rest of the page with it.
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
        // A longer name is cut at the limit, but p already stands behind the whole of it, so its
        // rest is not taken for an attribute.
        for (size_t k = nameBegin; k < p && tagName_.size() < kMaxEntityName; ++k)
            tagName_ += static_cast<char>(AsciiLower(static_cast<unsigned char>(page_[k])));
        attributes_.clear();
        // Closing tags go through this too, since it finds the ">" that ends the tag: one inside a
        // quoted value does not count.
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
            // The "=" becomes a name of its own, so "=x" gives the two names "=" and "x" instead
            // of a value without a name.
            if (p == nameBegin) ++p;  // a stray "=" or quote
            Attribute attr{page_.substr(nameBegin, p - nameBegin), {}};
            while (p < n && IsSpace(page_[p])) ++p;
            if (p < n && page_[p] == '=') {
                ++p;
                while (p < n && IsSpace(page_[p])) ++p;
                if (p < n && (page_[p] == '"' || page_[p] == '\'')) {
                    const char quote = page_[p];
                    const size_t end = page_.find(quote, p + 1);
                    // A quote that is never closed makes the value, and with it the tag, run to
                    // the end of the page.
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
            if (EqualIgnoringAsciiCase(a.name, name)) return a.value;
        }
        return {};
    }

    size_t StartTag(const std::string& name, size_t after) {
        // The content is skipped unparsed, because a "<" in a script is not markup. The search
        // needs a lower-case word, which Markup's lowered name provides. Without a closing tag the
        // rest of the page is dropped.
        if (name == "script" || name == "style" || name == "noscript") {
            const size_t end = FindNoCase(page_, after, "</" + name);
            if (end == std::string_view::npos) return page_.size();
            const size_t gt = page_.find('>', end);
            return gt == std::string_view::npos ? page_.size() : gt + 1;
        }
        if (name == "title") {
            const size_t end = FindNoCase(page_, after, "</title");
            const size_t textEnd = end == std::string_view::npos ? page_.size() : end;
            // The first title counts and later ones are skipped. Its content is decoded as plain
            // text up to the closing tag, then stored twice: in title and, under its own class, in
            // the text. The next Text call switches back to the class in force there.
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
            // Ends the head even when its closing tag was left out; otherwise the body's text
            // would be dropped as well.
            inHead_ = false;
        } else if (name == "meta") {
            if (EqualIgnoringAsciiCase(AttributeValue("name"), "keywords"))
                Keywords(AttributeValue("content"));
        } else if (name == "h1") {
            ++heading1_;
            if (headingState_ == HeadingState::None) headingState_ = HeadingState::Capturing;
        } else if (name == "h2" || name == "h3") {
            ++heading23_;
        } else if (IsEmphasisTag(name)) {
            ++emphasis_;
        }
        // Keeps neighbouring cells or paragraphs from running together: "a" and "b" in two table
        // cells become "a b", as the second tag finds a blank already there.
        if (!IsInlineTag(name)) AppendBlank();
        return after;
    }

    void EndTag(const std::string& name) {
        if (name == "head") {
            inHead_ = false;
        } else if (name == "h1") {
            // A stray closing tag must not push the count below zero, or the next heading would
            // not be seen as open.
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
        // Decoding comes before the separators are replaced, because the ";" that ends a reference
        // such as "&auml;" would otherwise be lost.
        DecodeRange(value, decoded);
        SwitchClass(kClassEmphasis);
        AppendBlank();
        for (char c : decoded) out_.text += (c == ',' || c == ';') ? ' ' : c;
        AppendBlank();
    }

    // The strongest open class wins, so bold text inside an h1 stays heading text. As counts are
    // kept, closing the bold leaves the h1 in force.
    uint8_t CurrentClass() const {
        if (heading1_ > 0) return kClassHeading1;
        if (heading23_ > 0) return kClassHeading23;
        if (emphasis_ > 0) return kClassEmphasis;
        return kClassBody;
    }

    // class_ is the class of the last mark. Since Text calls this only when text arrives, two bold
    // words with nothing but tags between them share one mark.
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
        // Compacts in place: w never passes r, so no unread byte is overwritten. Looking at w - 1
        // also reaches the text before this piece, so "a " followed by " b" becomes "a b".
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
        // Enough for the whole piece, as a character or reference gives at most one byte.
        out.reserve(out.size() + raw.size());
        size_t i = 0;
        while (i < raw.size()) {
            // Printable ASCII other than '&' stays as it is: taken a run at a time.
            size_t run = i;
            while (run < raw.size() && IsPlainAscii(static_cast<unsigned char>(raw[run]))) ++run;
            if (run > i) {
                out.append(raw, i, run - i);
                i = run;
                if (i == raw.size()) break;
            }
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
                // Zero means no valid sequence starts here. The byte then falls through to the
                // conversion below, so a lone 0xE4 in a page declared as UTF-8 still comes out as
                // 0xE4.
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

    static bool IsPlainAscii(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '&'; }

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
                // Apart from the eight cases above, bytes from 0xA0 on equal their code points.
                // The range 0x80..0x9F has no printable character in this charset and ends as a
                // blank.
                return b < 0xA0 && b >= 0x80 ? 0xFFFD : b;
        }
    }

    // Can be called repeatedly on one target: the blank test looks at what earlier calls left, and
    // a blank at the very start is dropped.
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

    // Moves forward only, so just the first h1 is captured. An empty one also ends in Done, and
    // later ones are then not taken.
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

}  // namespace

PageText ExtractPageText(std::string_view page) {
    const Charset charset = DetectCharset(page);
    // Detection has to see the byte order mark, so it is removed only afterwards.
    if (charset == Charset::Utf8 && page.substr(0, 3) == "\xEF\xBB\xBF") page.remove_prefix(3);
    return Extractor(page, charset).Run();
}

}  // namespace tarvik::index
