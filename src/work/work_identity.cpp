/*
 * Gathers a work's id, title, language and edition from its settings file and fills gaps from the
 * folder name and the start page. Settings are converted to UTF-8 and reduced to one line before
 * they are judged, so a value of blanks counts as missing. The helpers append file names directly
 * to the program folder, which must therefore end in "/", the form the path normalizer produces.
 * Nothing is cached, so each call reads the files again.
 */
#include "work/work_identity.h"

#include <unistd.h>

#include <filesystem>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "work/page_contract.h"
#include "work/settings.h"

namespace tarvik {
namespace {

// The first parent_path only strips the trailing slash: "/a/werk/programm/" gives
// "/a/werk/programm", then "/a/werk", then "werk". Without that slash the result would be "a".
std::string ContentRootName(const std::string& programDir) {
    const std::filesystem::path dir(programDir);
    return dir.parent_path().parent_path().filename().string();
}

// Runs of other characters become one "-", and none is put at the start: "Mein Werk (2)" gives
// "mein-werk-2". The result passes IsValidWorkId, since trimming only shortens it and an empty one
// is replaced.
std::string IdFromName(std::string_view name) {
    std::string id;
    for (const char c : name) {
        const unsigned char lower = AsciiLower(static_cast<unsigned char>(c));
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.' ||
            lower == '_') {
            id += static_cast<char>(lower);
        } else if (!id.empty() && id.back() != '-') {
            id += '-';
        }
        if (id.size() == kMaxWorkIdLength) break;
    }
    while (!id.empty() && (id.back() == '-' || id.back() == '.')) id.pop_back();
    while (!id.empty() && id.front() == '.') id.erase(0, 1);
    return id.empty() ? "werk" : id;
}

// Blanks, tabs and line ends as single blanks, none at the ends; cut to the
// longest text kept, at a character's boundary.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (blank) {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            // Control characters other than the blanks above are dropped without leaving a space.
            line += c;
        }
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > kMaxWorkTextLength) {
        // Steps back over UTF-8 continuation bytes so that no character is split. If a two-byte
        // character lies at bytes 199 and 200, cut moves from 200 to 199 and the whole character
        // goes.
        size_t cut = kMaxWorkTextLength;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    return line;
}

// Goes through the text once and never looks at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". Entities outside the table stay as they are.
std::string DecodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kNamed) {
            if (text.substr(i, entity.size()) == entity) {
                out += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string StartPageTitle(const std::string& programDir) {
    const auto page = ByteFile::Open(programDir + "../" + StartPageOf(programDir));
    if (!page) return {};
    const std::string_view bytes = page->Bytes().substr(0, 64 * 1024);
    // Tags are searched in a lowered copy, but the title is cut from the original bytes at the
    // same offsets, so lowering must keep the length. Leaving ">" out of both searches allows
    // attributes in the opening tag.
    const std::string lower = AsciiLower(bytes);
    const size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    const size_t start = lower.find('>', open);
    if (start == std::string::npos) return {};
    const size_t end = lower.find("</title", start);
    if (end == std::string::npos) return {};
    const std::string_view title = bytes.substr(start + 1, end - start - 1);
    // A title that is valid UTF-8, plain ASCII included, is kept as it is; other bytes are read as
    // Windows-1252.
    return DecodeEntities(IsValidUtf8(title) ? std::string(title) : Cp1252ToUtf8(title));
}

}  // namespace

std::string NormalProgramDir(const std::string& path) {
    if (path.empty()) return {};
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code error;
        p = std::filesystem::current_path(error) / p;
    }
    // Purely textual: "/a/./b/../c" becomes "/a/c" without a look at the disk, so symbolic links
    // are not resolved.
    std::string normal = p.lexically_normal().string();
    if (normal.empty() || normal.back() != '/') normal += '/';
    return normal;
}

bool IsValidWorkId(std::string_view id) {
    if (id.empty() || id.size() > kMaxWorkIdLength) return false;
    for (const char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

WorkIdentity ReadWorkIdentity(const std::string& programDir) {
    const Profile ini = Profile::Load(programDir + kProgramIniName);
    auto value = [&](const char* key) {
        return OneLine(Cp1252ToUtf8(ini.Value(kWorkSection, key).value_or("")));
    };
    WorkIdentity identity;
    identity.id = value(kWorkIdKey);
    // An id is not repaired: one with a capital letter, such as "Werk1", is rejected and replaced
    // by the folder's name.
    identity.idNamed = IsValidWorkId(identity.id);
    if (!identity.idNamed) identity.id = IdFromName(ContentRootName(programDir));
    identity.title = value(kWorkTitleKey);
    if (identity.title.empty()) identity.title = OneLine(StartPageTitle(programDir));
    if (identity.title.empty()) identity.title = OneLine(ContentRootName(programDir));
    identity.language = value(kWorkLanguageKey);
    if (identity.language.empty()) identity.language = kDefaultWorkLanguage;
    identity.edition = value(kWorkEditionKey);
    return identity;
}

std::string StartPageOf(const std::string& programDir) {
    // Any number but 0 chooses the frameset page, and so does a missing setting, whose default is
    // 1.
    return ReadNumberSetting(kFramesSetting, programDir + kProgramIniName) != 0 ? kFramesetPage
                                                                                : kSinglePage;
}

bool HasStartPage(const std::string& programDir) {
    return FileExists(programDir + "../" + StartPageOf(programDir));
}

}  // namespace tarvik
