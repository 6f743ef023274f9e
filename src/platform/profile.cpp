#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/cp1252.h"
#include "platform/line_reader.h"

namespace tarvik {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Latin-1 capitals À..Þ except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

bool HasNonAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// The file's text in Windows-1252, and whether it was stored as UTF-8.
struct Decoded {
    std::string text;
    bool utf8 = false;
};

Decoded Decode(std::string_view bytes) {
    bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (bom) bytes.remove_prefix(kUtf8Bom.size());
    if ((bom || HasNonAscii(bytes)) && IsValidUtf8(bytes)) return {Utf8ToCp1252(bytes), true};
    return {std::string(bytes), false};
}

std::string_view RemoveQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Line {
    std::string_view text;     // without line end
    std::string_view lineEnd;  // "\n", "\r\n" or ""
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view body = nl == std::string_view::npos ? text : text.substr(0, nl);
        std::string_view end =
            nl == std::string_view::npos ? std::string_view{} : text.substr(nl, 1);
        if (!body.empty() && body.back() == '\r') {
            end = text.substr(body.size() - 1, end.size() + 1);
            body.remove_suffix(1);
        }
        lines.push_back({body, end});
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    return lines;
}

// A section header gives its name; anything else nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    size_t close = line.find(']');
    if (close != std::string_view::npos) line = line.substr(0, close);
    return Trim(line);
}

bool IsRemark(std::string_view line) {
    line = Trim(line);
    return line.empty() || line.front() == ';';
}

std::string_view KeyOf(std::string_view line) {
    size_t eq = line.find('=');
    return Trim(eq == std::string_view::npos ? line : line.substr(0, eq));
}

std::optional<std::string> ReadFile(const std::string& path) {
    auto file = ByteFile::Open(path);
    if (!file) return std::nullopt;
    return std::string(file->Bytes());
}

std::string CutTo(std::string_view text, size_t capacity) {
    if (capacity == 0) return {};
    return std::string(text.substr(0, capacity - 1));
}

// Rewrites a profile file with the given edit applied to its lines.
template <typename Edit>
bool RewriteProfile(const std::string& path, Edit edit) {
    std::string raw = ReadFile(path).value_or(std::string{});
    bool bom = std::string_view(raw).substr(0, kUtf8Bom.size()) == kUtf8Bom;
    Decoded decoded = Decode(raw);
    std::vector<Line> lines = SplitLines(decoded.text);
    std::string newline = "\n";
    for (const Line& l : lines)
        if (l.lineEnd == "\r\n") {
            newline = "\r\n";
            break;
        }
    std::vector<std::string> out;
    std::vector<std::string> ends;
    for (const Line& l : lines) {
        out.emplace_back(l.text);
        ends.emplace_back(l.lineEnd);
    }
    if (!edit(out, ends, newline)) return true;  // nothing to change
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) text += out[i] + ends[i];
    std::string bytes = decoded.utf8 ? std::string(bom ? kUtf8Bom : "") + Cp1252ToUtf8(text) : text;
    return WriteFileAtomically(path, bytes);
}

// Index of the first line of the named section's header, or npos.
size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (name && EqualNoCase(*name, section)) return i;
    }
    return std::string::npos;
}

// One past the last line that belongs to the section starting at header.
size_t SectionEnd(const std::vector<std::string>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i])) ++i;
    return i;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Profile Profile::Parse(std::string_view bytes) {
    Profile profile;
    Decoded decoded = Decode(bytes);
    std::string current;
    bool inSection = false;
    size_t lineNumber = 0;
    for (const Line& line : SplitLines(decoded.text)) {
        ++lineNumber;
        if (auto name = SectionName(line.text)) {
            current = std::string(*name);
            inSection = true;
            continue;
        }
        if (!inSection || IsRemark(line.text)) continue;
        std::string_view text = Trim(line.text);
        size_t eq = text.find('=');
        Entry e;
        e.section = current;
        e.isKey = true;
        e.line = lineNumber;
        e.key = std::string(KeyOf(text));
        if (eq != std::string_view::npos)
            e.value = std::string(RemoveQuotes(Trim(text.substr(eq + 1))));
        profile.entries_.push_back(std::move(e));
    }
    return profile;
}

Profile Profile::Load(const std::string& path) {
    auto bytes = ReadFile(path);
    return bytes ? Parse(*bytes) : Profile{};
}

std::optional<std::string> Profile::Value(std::string_view section, std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.isKey && EqualNoCase(e.section, section) && EqualNoCase(e.key, key)) return e.value;
    return std::nullopt;
}

std::vector<Profile::KeyLine> Profile::Keys() const {
    std::vector<KeyLine> keys;
    for (const Entry& e : entries_)
        if (e.isKey) keys.push_back({e.section, e.key, e.value, e.line});
    return keys;
}

std::vector<std::pair<std::string, std::string>> Profile::Section(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> result;
    for (const Entry& e : entries_)
        if (e.isKey && EqualNoCase(e.section, section)) result.emplace_back(e.key, e.value);
    return result;
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, const std::string& path,
                             size_t capacity) {
    auto value = Profile::Load(path).Value(section, key);
    return CutTo(value ? std::string_view(*value) : defaultValue, capacity);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  const std::string& path) {
    auto value = Profile::Load(path).Value(section, key);
    if (!value || value->empty()) return defaultValue;
    std::string_view v = *value;
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    uint32_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') break;
        n = n * 10u + static_cast<uint32_t>(c - '0');
    }
    if (negative) n = 0u - n;
    return static_cast<int32_t>(n);
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section,
                                                                   const std::string& path) {
    return Profile::Load(path).Section(section);
}

bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, const std::string& path) {
    std::string sectionName(Trim(section));
    std::string keyName(Trim(key));
    if (sectionName.empty() || keyName.empty()) return false;
    return RewriteProfile(path, [&](std::vector<std::string>& lines, std::vector<std::string>& ends,
                                    const std::string& nl) {
        std::string newLine = value ? keyName + "=" + std::string(*value) : std::string{};
        size_t header = FindSection(lines, sectionName);
        if (header == std::string::npos) {
            if (!value) return false;
            if (!lines.empty() && ends.back().empty()) ends.back() = nl;
            lines.push_back("[" + sectionName + "]");
            ends.push_back(nl);
            lines.push_back(newLine);
            ends.push_back(nl);
            return true;
        }
        size_t end = SectionEnd(lines, header);
        for (size_t i = header + 1; i < end; ++i) {
            if (IsRemark(lines[i]) || !EqualNoCase(KeyOf(lines[i]), keyName)) continue;
            if (value) {
                lines[i] = newLine;
            } else {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        if (!value) return false;
        // After the section's last non-empty line, so blank separator lines stay below it.
        size_t at = end;
        while (at > header + 1 && Trim(lines[at - 1]).empty()) --at;
        if (ends[at - 1].empty()) ends[at - 1] = nl;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), newLine);
        ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at), nl);
        return true;
    });
}

bool DeleteProfileSection(std::string_view section, const std::string& path) {
    std::string sectionName(Trim(section));
    return RewriteProfile(path, [&](std::vector<std::string>& lines, std::vector<std::string>& ends,
                                    const std::string&) {
        size_t header = FindSection(lines, sectionName);
        if (header == std::string::npos) return false;
        size_t end = SectionEnd(lines, header);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(header),
                   ends.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    });
}

}  // namespace tarvik
