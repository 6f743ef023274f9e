#include "platform/profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/shared_file.h"
#include "platform/text.h"

namespace tarvik {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A profile's first section is found behind a BOM even when the rest of the
// file is not UTF-8.
DecodedText Decode(std::string_view bytes) {
    DecodedText decoded = DecodeTextFile(bytes);
    if (!decoded.utf8 && std::string_view(decoded.text).substr(0, kUtf8Bom.size()) == kUtf8Bom)
        decoded.text.erase(0, kUtf8Bom.size());
    return decoded;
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

int ParseProfileInt(std::string_view v) {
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

}  // namespace

ProfileEditor::ProfileEditor(std::string_view bytes) : stored_(Profile::Parse(bytes)) {
    DecodedText decoded = Decode(bytes);
    utf8_ = decoded.utf8;
    bom_ = decoded.bom;
    for (const Line& l : SplitLines(decoded.text)) {
        lines_.emplace_back(l.text);
        ends_.emplace_back(l.lineEnd);
        if (l.lineEnd == "\r\n") newline_ = "\r\n";
    }
}

bool ProfileEditor::Set(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    const std::string sectionName(Trim(section));
    const std::string keyName(Trim(key));
    if (sectionName.empty() || keyName.empty()) return false;
    const std::string newLine = value ? keyName + "=" + std::string(*value) : std::string{};
    const size_t header = FindSection(lines_, sectionName);
    if (header == std::string::npos) {
        if (!value) return true;
        if (!lines_.empty() && ends_.back().empty()) ends_.back() = newline_;
        lines_.push_back("[" + sectionName + "]");
        ends_.push_back(newline_);
        lines_.push_back(newLine);
        ends_.push_back(newline_);
        changed_ = true;
        return true;
    }
    const size_t end = SectionEnd(lines_, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (IsRemark(lines_[i]) || !EqualNoCase(KeyOf(lines_[i]), keyName)) continue;
        if (value) {
            changed_ = changed_ || lines_[i] != newLine;
            lines_[i] = newLine;
        } else {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(i));
            changed_ = true;
        }
        return true;
    }
    if (!value) return true;
    // After the section's last non-empty line, so blank separator lines stay below it.
    size_t at = end;
    while (at > header + 1 && Trim(lines_[at - 1]).empty()) --at;
    if (ends_[at - 1].empty()) ends_[at - 1] = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), newLine);
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), newline_);
    changed_ = true;
    return true;
}

void ProfileEditor::DeleteSection(std::string_view section) {
    const size_t header = FindSection(lines_, Trim(section));
    if (header == std::string::npos) return;
    const size_t end = SectionEnd(lines_, header);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(header),
                ends_.begin() + static_cast<std::ptrdiff_t>(end));
    changed_ = true;
}

std::string ProfileEditor::Bytes() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) text += lines_[i] + ends_[i];
    if (!utf8_) return text;
    return std::string(bom_ ? kUtf8Bom : "") + Cp1252ToUtf8(text);
}

Status UpdateProfile(const std::string& path, const std::function<void(ProfileEditor&)>& change) {
    return UpdateSharedFile(path, [&](std::optional<std::string_view> stored) {
        ProfileEditor editor(stored.value_or(std::string_view{}));
        change(editor);
        return editor.Changed() ? std::optional<std::string>(editor.Bytes()) : std::nullopt;
    });
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return EqualFolded(a, b, Cp1252Lower);
}

Profile Profile::Parse(std::string_view bytes) {
    Profile profile;
    DecodedText decoded = Decode(bytes);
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

int Profile::IntValue(std::string_view section, std::string_view key, int defaultValue) const {
    auto value = Value(section, key);
    if (!value || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue,
                  const std::string& path) {
    return Profile::Load(path).IntValue(section, key, defaultValue);
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section,
                                                                   const std::string& path) {
    return Profile::Load(path).Section(section);
}

bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, const std::string& path) {
    if (Trim(section).empty() || Trim(key).empty()) return false;
    return UpdateProfile(path, [&](ProfileEditor& e) { e.Set(section, key, value); }).Ok();
}

bool DeleteProfileSection(std::string_view section, const std::string& path) {
    return UpdateProfile(path, [&](ProfileEditor& e) { e.DeleteSection(section); }).Ok();
}

}  // namespace tarvik
