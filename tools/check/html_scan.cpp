/*
 * Collects a page's references, anchors, frames, forms, title facts and script definitions by
 * jumping from one "<" to the next. ScanPage builds a Scanner, and its Run looks at what follows
 * each "<" and hands over to ClosingTag or Tag, which return the position where the walk goes on.
 * The text inside script, style, textarea and title is passed over as raw text, so a "<" in it
 * starts no tag. The handlers share a line counter that moves forward with the walk, and a flag
 * that ties form elements to the form opened last.
 */
#include "html_scan.h"

#include <algorithm>
#include <cstring>

namespace tarvik::check {
namespace {

// Names are cut at this length when stored. The longest name compared here has 8 letters
// ("textarea", "frameset"), so a cut name can't be mistaken for a known one.
constexpr size_t kMaxTagName = 16;

// ASCII only and independent of the locale: bytes from 0x80 up come back unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// The position of word (lower case) from `from` on, ignoring ASCII case.
size_t FindNoCase(std::string_view text, size_t from, std::string_view word) {
    while (from < text.size()) {
        // Jumping from "<" to "<" is what makes this fast, and it means that word must begin with
        // "<"; any other word gives npos. In "a<b</SCRIPT>" the search for "</script" stops at 1,
        // fails on "b", and matches at 3.
        const void* hit = std::memchr(text.data() + from, '<', text.size() - from);
        if (!hit) return std::string_view::npos;
        const size_t at = static_cast<const char*>(hit) - text.data();
        if (word[0] == '<' && at + word.size() <= text.size()) {
            bool same = true;
            for (size_t k = 1; k < word.size() && same; ++k) same = Lower(text[at + k]) == word[k];
            if (same) return at;
        }
        from = at + 1;
    }
    return std::string_view::npos;
}

std::string DecodeAmp(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '&' && value.substr(i, 5) == "&amp;") {
            out += '&';
            // With the loop's own ++i this passes all five bytes of the entity, so nothing is
            // decoded twice: "&amp;lt;" becomes "&lt;". Other entities stay as written.
            i += 4;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Both names must already be in lower case, as Tag passes them.
bool IsReferenceAttribute(std::string_view tag, std::string_view attribute) {
    if (attribute == "href") return tag == "a" || tag == "area" || tag == "link";
    if (attribute == "src")
        return tag == "frame" || tag == "iframe" || tag == "img" || tag == "script" ||
               tag == "embed";
    if (attribute == "data") return tag == "object";
    return false;
}

bool IsFormElement(std::string_view tag) {
    return tag == "input" || tag == "select" || tag == "textarea" || tag == "button";
}

// Serves one page and one Run, which moves the result out. The page is only viewed, so its bytes
// must outlive the scanner.
class Scanner {
  public:
    explicit Scanner(std::string_view page) : page_(page) {}

    PageScan Run() {
        size_t pos = 0;
        while (pos < page_.size()) {
            const void* hit = std::memchr(page_.data() + pos, '<', page_.size() - pos);
            if (!hit) break;
            // Standing behind the "<" guarantees progress even when no branch below applies, as
            // with "<!DOCTYPE" or "a < b".
            pos = static_cast<const char*>(hit) - page_.data() + 1;
            if (page_.substr(pos, 3) == "!--") {
                const size_t end = page_.find("-->", pos + 3);
                // A comment that never ends takes the rest of the page with it.
                pos = end == std::string_view::npos ? page_.size() : end + 3;
            } else if (pos < page_.size() && page_[pos] == '/') {
                pos = ClosingTag(pos + 1);
            } else if (pos < page_.size() &&
                       ((page_[pos] | 0x20) >= 'a' && (page_[pos] | 0x20) <= 'z')) {
                pos = Tag(pos);
            }
        }
        const size_t save = page_.find("_save_var");
        const size_t load = page_.find("_load_var");
        // npos is the largest size_t, so min gives the earlier hit, or the only one, and npos only
        // when both are missing. The search covers the whole page, comments and scripts included.
        const size_t first = std::min(save, load);
        if (first != std::string_view::npos) scan_.saveLoadLine = LineAt(first);
        return std::move(scan_);
    }

  private:
    // Keeps line_ equal to 1 plus the newlines before countedTo_, so a forward call counts only
    // the new stretch. For "a\nb\nc", LineAt(2) gives 2, and LineAt(4) then counts one more
    // newline and gives 3. Going backwards recounts from the start of the page.
    size_t LineAt(size_t pos) {
        if (pos < countedTo_) {  // only ever asked backwards for the save/load marker
            line_ = 1 + static_cast<size_t>(std::count(page_.begin(), page_.begin() + pos, '\n'));
            countedTo_ = pos;
            return line_;
        }
        line_ +=
            static_cast<size_t>(std::count(page_.begin() + countedTo_, page_.begin() + pos, '\n'));
        countedTo_ = pos;
        return line_;
    }

    // Only "</form" changes any state; other closing tags are just skipped to behind their ">".
    size_t ClosingTag(size_t pos) {
        std::string name;
        while (pos < page_.size() && IsNameChar(page_[pos]) && name.size() < kMaxTagName)
            name += Lower(page_[pos++]);
        if (name == "form") inForm_ = false;
        const size_t end = page_.find('>', pos);
        return end == std::string_view::npos ? page_.size() : end + 1;
    }

    // Skips raw text up to its closing tag ("</script"); returns the text.
    std::string_view RawText(size_t& pos, std::string_view closing) {
        const size_t end = FindNoCase(page_, pos, closing);
        const size_t stop = end == std::string_view::npos ? page_.size() : end;
        std::string_view text = page_.substr(pos, stop - pos);
        // Leaves pos on the "<" of the closing tag, which Run then handles like any other tag.
        pos = stop;
        return text;
    }

    // Takes the position of the name's first letter and returns where Run goes on. Attributes are
    // first gathered into locals and judged after the loop, because they may come in any order.
    size_t Tag(size_t pos) {
        std::string tag;
        while (pos < page_.size() && IsNameChar(page_[pos])) {
            if (tag.size() < kMaxTagName) tag += Lower(page_[pos]);
            ++pos;
        }
        std::string name, id, src;
        size_t srcLine = 0;
        std::string type;
        // Attributes up to the tag's end.
        while (pos < page_.size() && page_[pos] != '>') {
            if (IsSpace(page_[pos]) || page_[pos] == '/') {
                ++pos;
                continue;
            }
            std::string attribute;
            while (pos < page_.size() && !IsSpace(page_[pos]) && page_[pos] != '=' &&
                   page_[pos] != '>' && page_[pos] != '/') {
                if (attribute.size() < kMaxTagName) attribute += Lower(page_[pos]);
                ++pos;
            }
            if (attribute.empty()) {  // a stray "=" or quote
                // Without this step the loop would stay on the same byte forever.
                ++pos;
                continue;
            }
            size_t p = pos;
            while (p < page_.size() && IsSpace(page_[p])) ++p;
            // An attribute without a value is dropped. Since pos has not moved over the blanks,
            // the next round starts cleanly at the following name.
            if (p >= page_.size() || page_[p] != '=') continue;
            ++p;
            while (p < page_.size() && IsSpace(page_[p])) ++p;
            size_t valueStart = p, valueEnd;
            if (p < page_.size() && (page_[p] == '"' || page_[p] == '\'')) {
                // A quoted value runs to the same kind of quote, so it may hold blanks, ">" and
                // the other quote. Without a closing quote it runs to the end of the page.
                const size_t close = page_.find(page_[p], p + 1);
                valueStart = p + 1;
                valueEnd = close == std::string_view::npos ? page_.size() : close;
                pos = close == std::string_view::npos ? page_.size() : close + 1;
            } else {
                while (p < page_.size() && !IsSpace(page_[p]) && page_[p] != '>') ++p;
                valueEnd = p;
                pos = p;
            }
            const std::string_view value = page_.substr(valueStart, valueEnd - valueStart);
            if (IsReferenceAttribute(tag, attribute)) {
                // The line is that of the value, which can lie below the tag's own line when the
                // tag is spread over several.
                scan_.references.push_back({tag, DecodeAmp(value), LineAt(valueStart)});
                if (attribute == "src") {
                    src = scan_.references.back().value;
                    srcLine = scan_.references.back().line;
                }
            } else if (attribute == "id") {
                id = DecodeAmp(value);
            } else if (attribute == "name") {
                name = DecodeAmp(value);
            } else if (attribute == "type") {
                type = std::string(value);
            }
        }
        // Just behind the ">", or the end of the page if the tag is never closed; tagEnd - 1 is
        // therefore a valid position for LineAt in both cases.
        const size_t tagEnd = pos < page_.size() ? pos + 1 : pos;
        if (!id.empty()) scan_.anchors.push_back(id);
        if (tag == "a" && !name.empty()) scan_.anchors.push_back(name);
        if (tag == "frameset") {
            scan_.frameset = true;
        } else if (tag == "frame") {
            // srcLine is 0 only for a frame without src, which then gets the line where its tag
            // ends.
            scan_.frames.push_back({name, src, srcLine ? srcLine : LineAt(tagEnd - 1)});
        } else if (tag == "form") {
            scan_.forms.push_back({name, LineAt(tagEnd - 1), {}});
            inForm_ = true;
        } else if (inForm_ && IsFormElement(tag)) {
            // inForm_ is set only after a form was added, so back() exists. Elements without a
            // name add an empty string, which keeps the positions in the list equal to the order
            // in the form.
            scan_.forms.back().elementNames.push_back(name);
        }
        size_t next = tagEnd;
        if (tag == "script") {
            const std::string_view code = RawText(next, "</script");
            if (DefinesFunction(code, kPageCommandFunction)) scan_.definesMenuCmd = true;
            if (DefinesFunction(code, kSaveCheckFunction)) scan_.definesCloseCheck = true;
        } else if (tag == "style") {
            RawText(next, "</style");
        } else if (tag == "textarea") {
            RawText(next, "</textarea");
        } else if (tag == "title") {
            const std::string_view title = RawText(next, "</title");
            // With several titles the byte count is that of the last one, while hasTitle stays
            // true once any of them had text.
            scan_.rawTitleBytes = title.size();
            scan_.hasTitle = scan_.hasTitle || !TrimView(title).empty();
        }
        return next;
    }

    std::string_view page_;
    PageScan scan_;
    size_t line_ = 1;
    size_t countedTo_ = 0;
    bool inForm_ = false;
};

}  // namespace

// Accepts name only as a whole word. For "go", both "function go(" and "window.go = f" count,
// while "gone = 1" and "go == 1" do not. This is a text search, so a match in a script's comment
// or string counts too.
bool DefinesFunction(std::string_view script, std::string_view name) {
    for (size_t at = script.find(name); at != std::string_view::npos;
         at = script.find(name, at + 1)) {
        const size_t end = at + name.size();
        if (at > 0 && IsNameChar(script[at - 1])) continue;
        if (end < script.size() && IsNameChar(script[end])) continue;
        // "function name"
        size_t b = at;
        while (b > 0 && IsSpace(script[b - 1])) --b;
        // b < at demands a blank between the keyword and the name, and the byte before the keyword
        // must not belong to a longer word such as "myfunction".
        if (b >= 8 && b < at && script.substr(b - 8, 8) == "function" &&
            (b == 8 || !IsNameChar(script[b - 9])))
            return true;
        // "name = ..." (not "==")
        size_t a = end;
        while (a < script.size() && IsSpace(script[a])) ++a;
        if (a < script.size() && script[a] == '=' &&
            (a + 1 >= script.size() || script[a + 1] != '='))
            return true;
    }
    return false;
}

// The result holds its own strings, so the page's bytes may go once this returns.
PageScan ScanPage(std::string_view page) {
    return Scanner(page).Run();
}

}  // namespace tarvik::check
