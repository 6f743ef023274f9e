#include "work_check.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "html_scan.h"
#include "index_check.h"
#include "page_files.h"
#include "page_text.h"
#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/url_text.h"
#include "progress.h"
#include "run_indexer.h"
#include "search/index_format.h"
#include "search/ranking.h"
#include "shell/hash_commands.h"
#include "shell/menu_file.h"
#include "shell/page_order.h"
#include "shell/startup.h"
#include "shell/view_commands.h"

namespace tarvik::check {
namespace fs = std::filesystem;

namespace {

constexpr size_t kProgressFromPages = 2000;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr std::string_view kDaten = "daten";
constexpr const char* kSearchAreaSection = "Suchbereiche";
constexpr int kSearchAreaSlots = 12;
constexpr size_t kSearchAreaNameMax = 1099;
constexpr size_t kAreaFilterMax = 1998;
constexpr size_t kMaxKeyDistance = 3;
constexpr std::string_view kHighlightAnchor = "hl_";
// The start pages at the top of daten, which the index leaves out.
constexpr std::string_view kStartPages[] = {"index_tvk.html", "index_tvk.htm", "index.htm",
                                            "index.html"};

std::string Quote(std::string_view utf8) {
    return "\xE2\x80\x9E" + std::string(utf8) + "\xE2\x80\x9C";  // „…“
}

std::string Utf8Of(std::string_view cp1252) {
    return Cp1252ToUtf8(cp1252);
}

bool IsHtml(std::string_view name) {
    return EndsWithIgnoringAsciiCase(name, ".htm") || EndsWithIgnoringAsciiCase(name, ".html");
}

std::string Folder(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The files of the work below daten, as the reader meets them.
struct Work {
    std::string programDir;   // with "/"
    std::string programName;  // its folder's name, for naming its files
    std::string root;         // the content root, with "/"
    std::string datenDir;
    std::unordered_set<std::string> entries;              // "daten/…" of files and folders
    std::unordered_map<std::string, std::string> folded;  // FoldName(entry) → the entry
    std::vector<std::string> htmlPages;                   // "daten/…", sorted
    std::vector<std::string> pageOrderLists;              // every file named ord.js in any case
    // Local scripts that define the functions the program calls.
    std::unordered_set<std::string> menuScripts, closeScripts;
    std::unordered_set<std::string> startPages;
    Profile ini;
    int framesMode = 1;
    bool askBeforeClose = false;

    std::string ProgramFile(std::string_view name) const {
        return programName + "/" + std::string(name);
    }
};

// Where a reference of a page leads.
struct Target {
    enum Kind { Skip, Found, CaseOnly, Missing, Outside } kind = Skip;
    std::string path;      // root-relative, as written (decoded)
    std::string realName;  // CaseOnly: the entry as it is on disk
    std::string fragment;  // after "#", as written
    bool hasFragment = false;
};

bool HasScheme(std::string_view value, std::string_view& scheme) {
    size_t i = 0;
    while (i < value.size() && (std::isalnum(static_cast<unsigned char>(value[i])) ||
                                value[i] == '+' || value[i] == '.' || value[i] == '-'))
        ++i;
    if (i == 0 || i >= value.size() || value[i] != ':' ||
        !std::isalpha(static_cast<unsigned char>(value[0])))
        return false;
    scheme = value.substr(0, i);
    return true;
}

Target Resolve(const Work& work, std::string_view pagePath, std::string_view raw, bool pageUtf8) {
    Target target;
    std::string_view value = raw;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                              value.front() == '\n' || value.front() == '\r'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n' ||
                              value.back() == '\r'))
        value.remove_suffix(1);
    if (value.empty()) return target;
    std::string_view scheme;
    if (HasScheme(value, scheme)) {
        // A drive letter or a file URL names a place on the publisher's machine.
        if (scheme.size() == 1 || FoldName(scheme) == "file") {
            target.kind = Target::Outside;
            target.path = pageUtf8 ? std::string(value) : Utf8Of(value);
        }
        return target;
    }
    if (value.substr(0, 2) == "//") return target;
    const size_t hash = value.find('#');
    if (hash != std::string_view::npos) {
        target.hasFragment = true;
        target.fragment = std::string(value.substr(hash + 1));
        value = value.substr(0, hash);
    }
    const size_t query = value.find('?');
    if (query != std::string_view::npos) value = value.substr(0, query);
    std::string path = SystemTextOf(PercentDecode(pageUtf8 ? std::string(value) : Utf8Of(value)));
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty()) {  // the page itself
        target.kind = Target::Found;
        target.path = std::string(pagePath);
        return target;
    }
    if (path.front() == '/') {
        target.kind = Target::Outside;
        target.path = path;
        return target;
    }
    std::vector<std::string> parts;
    const std::string joined = Folder(pagePath) + "/" + path;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                target.kind = Target::Outside;
                target.path = path;
                return target;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& p : parts) resolved += (resolved.empty() ? "" : "/") + p;
    target.path = resolved;
    if (resolved.empty()) {
        target.kind = Target::Found;  // the content root itself
        return target;
    }
    if (work.entries.count(resolved)) {
        target.kind = Target::Found;
        return target;
    }
    if (resolved.compare(0, kDaten.size() + 1, std::string(kDaten) + "/") != 0) {
        // Beside daten: the program folder or other files of the content root.
        struct stat st {};
        target.kind =
            ::stat((work.root + resolved).c_str(), &st) == 0 ? Target::Found : Target::Missing;
        return target;
    }
    const auto other = work.folded.find(FoldName(resolved));
    if (other != work.folded.end()) {
        target.kind = Target::CaseOnly;
        target.realName = other->second;
    } else {
        target.kind = Target::Missing;
    }
    return target;
}

// A fragment to look up once every page's anchors are known.
struct FragmentUse {
    std::string page;  // where it is written
    size_t line;
    std::string target;  // the page it points into
    std::string fragment;
};

struct PageResult {
    Findings findings;
    std::vector<std::string> anchors;
    std::vector<FragmentUse> fragments;
    std::vector<FrameTag> frames;
    bool frameset = false;
    bool read = false;
};

bool IsCommandFragment(std::string_view fragment) {
    return !fragment.empty() && fragment.front() == '_';
}

bool IsKnownHashCommand(std::string_view fragment) {
    const std::string url = "file:///w/daten/seite.htm#" + std::string(fragment);
    return DecideHashCommand(url, NavigationOrigin::Browser, "/w/").command != HashCommand::None;
}

void CheckReferences(const Work& work, const std::string& page, const PageScan& scan, bool utf8,
                     Group group, PageResult& result) {
    for (const Reference& ref : scan.references) {
        const Target t = Resolve(work, page, ref.value, utf8);
        const std::string shown = utf8 ? ref.value : Utf8Of(ref.value);
        switch (t.kind) {
            case Target::Skip:
                break;
            case Target::Found:
                if (t.hasFragment) result.fragments.push_back({page, ref.line, t.path, t.fragment});
                break;
            case Target::CaseOnly:
                result.findings.Add(group, Severity::Error, page, ref.line,
                                    "Link " + Quote(shown) +
                                        " trifft nur ohne Beachtung der Groß- und "
                                        "Kleinschreibung: die Datei heißt " +
                                        Quote(t.realName));
                break;
            case Target::Missing:
                result.findings.Add(group, Severity::Error, page, ref.line,
                                    "Link " + Quote(shown) + ": " + Quote(t.path) + " fehlt");
                break;
            case Target::Outside:
                result.findings.Add(group, Severity::Error, page, ref.line,
                                    "Link " + Quote(shown) +
                                        " führt aus dem Werk hinaus (über den Ordner über "
                                        "daten hinaus oder auf einen festen Pfad)");
                break;
        }
    }
}

void CheckFormContract(const std::string& page, const PageScan& scan, PageResult& result) {
    if (scan.saveLoadLine == 0) return;
    const auto form = std::find_if(scan.forms.begin(), scan.forms.end(),
                                   [](const FormTag& f) { return f.name == "frm2"; });
    if (form == scan.forms.end()) {
        result.findings.Add(Group::Pages, Severity::Error, page, scan.saveLoadLine,
                            "die Seite speichert oder lädt Eingaben (#_save_var, #_load_var), "
                            "hat aber kein Formular " +
                                Quote("frm2"));
        return;
    }
    const auto& names = form->elementNames;
    auto position = [&](std::string_view name) {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? names.size() : static_cast<size_t>(it - names.begin());
    };
    const size_t eingaben = position("eingaben");
    if (eingaben > 1) {
        result.findings.Add(Group::Pages, Severity::Error, page, form->line,
                            "Formular " + Quote("frm2") + ": " + Quote("eingaben") +
                                " ist nicht Element 0 oder 1; Speichern und Laden tun nichts");
    } else if (eingaben == 1) {
        result.findings.Add(Group::Pages, Severity::Warning, page, form->line,
                            "Formular " + Quote("frm2") + ": " + Quote("eingaben") +
                                " ist Element 1; Laden schreibt den Text in Element 0");
    }
    if (position("name1") > 1) {
        result.findings.Add(Group::Pages, Severity::Warning, page, form->line,
                            "Formular " + Quote("frm2") + " hat kein Element " + Quote("name1") +
                                " an Stelle 0 oder 1; der Dateiname wird nicht vorgeschlagen");
    }
}

PageResult CheckPage(const Work& work, const std::string& page,
                     const std::unordered_set<std::string>& indexed) {
    PageResult result;
    std::string bytes;
    if (!index::ReadPageFile(work.root + page, bytes).Ok()) {
        result.findings.Add(Group::Links, Severity::Error, page, 0, "nicht lesbar");
        return result;
    }
    result.read = true;
    PageScan scan = ScanPage(bytes);
    const bool utf8 = index::DetectCharset(bytes) == index::Charset::Utf8;
    const bool startPage = work.startPages.count(page) > 0;
    CheckReferences(work, page, scan, utf8, startPage ? Group::Start : Group::Links, result);
    result.anchors = std::move(scan.anchors);
    result.frames = std::move(scan.frames);
    result.frameset = scan.frameset;

    if (!scan.frameset) {
        bool menu = scan.definesMenuCmd, close = scan.definesCloseCheck;
        for (const Reference& ref : scan.references) {
            if (ref.tag != "script") continue;
            const Target t = Resolve(work, page, ref.value, utf8);
            if (t.kind != Target::Found) continue;
            menu = menu || work.menuScripts.count(t.path);
            close = close || work.closeScripts.count(t.path);
        }
        if (!menu)
            result.findings.Add(Group::Pages, Severity::Error, page, 0,
                                "keine Funktion menu_cmd: Suchen, Startseite und Blättern der "
                                "Symbolleiste tun auf dieser Seite nichts");
        if (work.askBeforeClose && !close)
            result.findings.Add(Group::Pages, Severity::Error, page, 0,
                                "keine Funktion pruefen_ob_gespeichert, aber "
                                "speichern_beim_beenden=1: das Programm lässt sich auf dieser "
                                "Seite nicht schließen");
        CheckFormContract(page, scan, result);
    }
    if (indexed.count(page)) {
        if (!scan.hasTitle)
            result.findings.Add(Group::Pages, Severity::Warning, page, 0,
                                "kein Titel: die Trefferliste zeigt die Überschrift oder den "
                                "Dateinamen");
        if (scan.rawTitleBytes > kMaxTitleLineBytes) {
            const std::string title = index::ExtractPageText(bytes).title;
            if (title.size() > kMaxTitleLineBytes)
                result.findings.Add(Group::Names, Severity::Warning, page, 0,
                                    "Titel hat " + std::to_string(title.size()) +
                                        " Zeichen; der Index behält die ersten " +
                                        std::to_string(kMaxTitleLineBytes));
        }
    }
    return result;
}

// Reads the files of daten once: names for the links, scripts for the page contract.
bool WalkWork(Work& work, std::string& failure) {
    std::error_code ec;
    fs::recursive_directory_iterator it(work.datenDir,
                                        fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        failure = "cannot read the pages folder " + work.datenDir + ": " + ec.message();
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            failure = "cannot read the pages folder " + work.datenDir + ": " + ec.message();
            return false;
        }
        const std::string relative = std::string(kDaten) + "/" +
                                     it->path().lexically_relative(work.datenDir).generic_string();
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        const bool folder = it->is_directory(typeError);
        if (folder && it.depth() == 0 && name == "index") it.disable_recursion_pending();
        work.entries.insert(relative);
        work.folded.emplace(FoldName(relative), relative);
        if (folder) continue;
        if (IsHtml(name)) {
            work.htmlPages.push_back(relative);
            if (it.depth() == 0 && std::find(std::begin(kStartPages), std::end(kStartPages),
                                             FoldName(name)) != std::end(kStartPages))
                work.startPages.insert(relative);
        } else if (EndsWithIgnoringAsciiCase(name, ".js")) {
            std::string bytes;
            if (FoldName(name) == kPageOrderFile) work.pageOrderLists.push_back(relative);
            if (!index::ReadPageFile(it->path().string(), bytes).Ok()) continue;
            if (DefinesFunction(bytes, kPageCommandFunction)) work.menuScripts.insert(relative);
            if (DefinesFunction(bytes, kCloseCheckFunction)) work.closeScripts.insert(relative);
        }
    }
    std::sort(work.htmlPages.begin(), work.htmlPages.end());
    std::sort(work.pageOrderLists.begin(), work.pageOrderLists.end());
    return true;
}

void CheckStart(const Work& work, const std::vector<PageResult>& results, Findings& out) {
    const std::string page = work.framesMode != 0 ? kFramesetPage : kSinglePage;
    if (!work.entries.count(page)) {
        const auto other = work.folded.find(FoldName(page));
        std::string message =
            work.framesMode != 0 ? "die Startseite fehlt (frames=1 braucht den Rahmen " + page + ")"
                                 : "die Startseite fehlt (frames=0 braucht " + page + ")";
        if (other != work.folded.end()) message += "; es gibt nur " + Quote(other->second);
        out.Add(Group::Start, Severity::Error, page, 0, message);
        return;
    }
    if (work.framesMode == 0) return;
    const auto at = std::find(work.htmlPages.begin(), work.htmlPages.end(), page);
    const PageResult& start = results[static_cast<size_t>(at - work.htmlPages.begin())];
    if (!start.read) return;
    const auto content = std::find_if(start.frames.begin(), start.frames.end(),
                                      [](const FrameTag& f) { return f.name == kContentFrame; });
    if (content == start.frames.end()) {
        out.Add(Group::Start, Severity::Error, page, 0,
                "kein Rahmen mit dem Namen " + Quote(kContentFrame) +
                    ": Seiten, Suchtreffer und Seitenbefehle haben kein Ziel");
    } else if (content != start.frames.begin()) {
        out.Add(Group::Start, Severity::Warning, page, content->line,
                "der Rahmen " + Quote(kContentFrame) +
                    " ist nicht der erste; Drucken und Formulare nehmen den ersten Rahmen");
    }
}

void CheckFragments(const Work& work, const std::vector<PageResult>& results, bool anchors,
                    Findings& out) {
    std::unordered_map<std::string, const PageResult*> byPage;
    for (size_t k = 0; k < work.htmlPages.size(); ++k) byPage[work.htmlPages[k]] = &results[k];
    for (const PageResult& r : results) {
        for (const FragmentUse& use : r.fragments) {
            const auto target = byPage.find(use.target);
            const bool known = target != byPage.end();
            const bool named =
                known && std::find(target->second->anchors.begin(), target->second->anchors.end(),
                                   use.fragment) != target->second->anchors.end();
            if (IsCommandFragment(use.fragment)) {
                if (!IsKnownHashCommand(use.fragment) && !named)
                    out.Add(Group::Pages, Severity::Error, use.page, use.line,
                            "unbekannter Hash-Befehl " + Quote("#" + use.fragment) +
                                ": das Programm kennt ihn nicht, der Link tut nichts");
            } else if (anchors && known && !named && !use.fragment.empty() &&
                       use.fragment.compare(0, kHighlightAnchor.size(), kHighlightAnchor) != 0) {
                out.Add(Group::Links, Severity::Warning, use.page, use.line,
                        "Anker " + Quote("#" + use.fragment) + " fehlt in " + Quote(use.target));
            }
        }
    }
}

struct KnownKey {
    std::string_view section;
    std::string_view key;
};

void CheckIntegerSetting(const Work& work, const Profile::KeyLine& k, Findings& out) {
    const std::string& v = k.value;
    size_t i = (!v.empty() && (v[0] == '-' || v[0] == '+')) ? 1 : 0;
    const bool digits = i < v.size() && std::all_of(v.begin() + static_cast<long>(i), v.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (v != "0" && v != "1"))
        out.Add(Group::Settings, Severity::Warning, work.ProgramFile(kProgramIniName), k.line,
                k.key + "=" + Utf8Of(v) + ": erwartet wird 0 oder 1 (gelesen als " +
                    std::to_string(
                        GetProfileInt(k.section, k.key, 0, work.programDir + kProgramIniName)) +
                    ")");
}

void CheckSettings(const Work& work, const std::vector<std::string>& pathLines, Findings& out) {
    const std::string iniFile = work.ProgramFile(kProgramIniName);
    static const std::vector<std::string_view> kOptions = {
        "Symbolleiste",          "Menu", "show_status", "frames", "IniName", "default_extension",
        "speichern_beim_beenden"};
    std::vector<std::string> areaKeysOwned;
    for (int n = 0; n < kSearchAreaSlots; ++n) areaKeysOwned.push_back(std::to_string(n));
    for (int n = 1; n < kSearchAreaSlots; ++n) areaKeysOwned.push_back("verz" + std::to_string(n));
    const std::vector<std::string_view> areaKeys(areaKeysOwned.begin(), areaKeysOwned.end());

    std::vector<std::pair<std::string, size_t>> seen;  // folded section/key, first line
    std::unordered_map<std::string, size_t> keyLine;
    for (const Profile::KeyLine& k : work.ini.Keys()) {
        const bool options = EqualNoCase(k.section, kOptionsSection);
        const bool areas = EqualNoCase(k.section, kSearchAreaSection);
        if (!options && !areas) continue;
        const std::string id = FoldName(k.section) + "/" + FoldName(k.key);
        if (keyLine.count(id)) {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    k.key + " steht schon in Zeile " + std::to_string(keyLine[id]) +
                        "; nur der erste Eintrag gilt");
            continue;
        }
        keyLine[id] = k.line;
        const auto& known = options ? kOptions : areaKeys;
        const bool isKnown = std::any_of(known.begin(), known.end(),
                                         [&](std::string_view n) { return EqualNoCase(n, k.key); });
        if (!isKnown) {
            const std::string near = NearestKey(k.key, known);
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    "unbekannter Schlüssel " + Quote(Utf8Of(k.key)) + " in [" + k.section + "]" +
                        (near.empty() ? "" : ", gemeint ist wohl " + Quote(near)));
            continue;
        }
        if (!options) continue;
        if (EqualNoCase(k.key, "Symbolleiste") && k.value != "0" && k.value != "1") {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    "Symbolleiste=" + Utf8Of(k.value) +
                        ": erwartet wird 0 oder 1; die Leiste wird " +
                        (k.value.empty() || k.value[0] != '0' ? "gezeigt" : "verborgen"));
        } else if (EqualNoCase(k.key, "show_status") || EqualNoCase(k.key, "frames") ||
                   EqualNoCase(k.key, "speichern_beim_beenden")) {
            CheckIntegerSetting(work, k, out);
        } else if (EqualNoCase(k.key, "Menu") && k.value.size() >= kMenuSettingCapacity) {
            out.Add(Group::Settings, Severity::Error, iniFile, k.line,
                    "Menu=" + Utf8Of(k.value) + ": das Programm liest nur die ersten " +
                        std::to_string(kMenuSettingCapacity - 1) + " Zeichen");
        } else if (EqualNoCase(k.key, "IniName") &&
                   (k.value.size() >= kIniNameCapacity ||
                    k.value.find_first_of("/\\") != std::string::npos || k.value.empty())) {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    "IniName=" + Utf8Of(k.value) + ": erwartet wird ein Dateiname von höchstens " +
                        std::to_string(kIniNameCapacity - 1) + " Zeichen ohne Ordner");
        } else if (EqualNoCase(k.key, "default_extension") &&
                   (k.value.size() >= kDefaultExtensionCapacity || k.value.empty() ||
                    k.value[0] != '.')) {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    "default_extension=" + Utf8Of(k.value) +
                        ": erwartet wird eine Endung mit Punkt, höchstens " +
                        std::to_string(kDefaultExtensionCapacity - 1) + " Zeichen");
        }
    }

    // Search areas: the names in slot order, each position's filter must find a page.
    std::vector<std::string> names;
    for (int n = 0; n < kSearchAreaSlots; ++n) {
        auto v = work.ini.Value(kSearchAreaSection, std::to_string(n));
        std::string name = v ? v->substr(0, kSearchAreaNameMax) : "";
        if (n == 0 && name.empty()) break;
        if (!name.empty()) names.push_back(name);
    }
    const auto lineOf = [&](const std::string& key) {
        const auto it = keyLine.find(FoldName(kSearchAreaSection) + "/" + FoldName(key));
        return it == keyLine.end() ? size_t{0} : it->second;
    };
    for (int n = 1; n < kSearchAreaSlots; ++n) {
        const std::string key = "verz" + std::to_string(n);
        auto filter = work.ini.Value(kSearchAreaSection, key);
        if (static_cast<size_t>(n) >= names.size()) {
            if (filter)
                out.Add(Group::Settings, Severity::Warning, iniFile, lineOf(key),
                        key + " gehört zu keinem Suchbereich (es gibt " +
                            std::to_string(names.size()) + ")");
            continue;
        }
        const std::string area = Quote(Utf8Of(names[static_cast<size_t>(n)]));
        if (!filter || filter->empty()) {
            out.Add(
                Group::Settings, Severity::Warning, iniFile, 0,
                "Suchbereich " + area + " hat keinen Filter " + key + " und sucht im ganzen Werk");
            continue;
        }
        const std::string cut = filter->substr(0, kAreaFilterMax);
        const bool hits =
            std::any_of(pathLines.begin(), pathLines.end(),
                        [&](const std::string& p) { return MatchSearchArea(cut, p + "\r\n"); });
        if (!hits)
            out.Add(Group::Settings, Severity::Error, iniFile, lineOf(key),
                    key + "=" + Utf8Of(cut) + ": der Suchbereich " + area +
                        " trifft keine Seite (Muster enden mit \";\" oder \"*\")");
    }
}

void CheckMenuFile(const Work& work, Findings& out) {
    const std::string setting = GetProfileString(
        kOptionsSection, "Menu", "0", work.programDir + kProgramIniName, kMenuSettingCapacity);
    if (setting == "0") return;
    const std::string path = MenuFilePath(work.programDir, setting);
    const std::string shown = path.compare(0, work.programDir.size(), work.programDir) == 0
                                  ? work.ProgramFile(path.substr(work.programDir.size()))
                                  : path;
    auto file = ByteFile::Open(path);
    if (!file) {
        out.Add(Group::Settings, Severity::Error, work.ProgramFile(kProgramIniName), 0,
                "die Menüdatei " + Quote(Utf8Of(setting)) +
                    " fehlt: das Programm zeigt sein Standardmenü ohne Lesezeichen");
        return;
    }
    if (IsUtf8TextFile(file->Bytes()))
        out.Add(Group::Names, Severity::Warning, shown, 0,
                "ist UTF-8; erwartet wird Windows-1252 (iconv -f UTF-8 -t WINDOWS-1252)");
    std::vector<MenuLineNote> notes;
    ParseMenuDefinition(file->Bytes(), &notes);
    std::vector<const MenuLineNote*> open;
    for (const MenuLineNote& n : notes) {
        const std::string text = Quote(Utf8Of(n.text));
        switch (n.what) {
            case MenuLineNote::What::Item:
                if (n.id == 0)
                    out.Add(Group::Settings, Severity::Error, shown, n.line,
                            "Menüpunkt " + text + " ohne Befehlsnummer (\",Nummer\" fehlt)");
                else if (!HasCommandHandler(n.id))
                    out.Add(Group::Settings, Severity::Error, shown, n.line,
                            "Menüpunkt " + text + ": den Befehl " + std::to_string(n.id) +
                                " führt das Programm nicht aus");
                break;
            case MenuLineNote::What::PopupOpened:
                open.push_back(&n);
                break;
            case MenuLineNote::What::PopupClosed:
                if (!open.empty()) open.pop_back();
                break;
            case MenuLineNote::What::PopupTooDeep:
                out.Add(Group::Settings, Severity::Error, shown, n.line,
                        "mehr als " + std::to_string(kMenuMaxDepth) +
                            " Ebenen: dieses Untermenü fehlt im Programm");
                break;
            case MenuLineNote::What::CaptionCut:
                out.Add(Group::Settings, Severity::Warning, shown, n.line,
                        "Titel " + text + " wird auf " + std::to_string(kMenuCaptionMax) +
                            " Zeichen gekürzt");
                break;
            case MenuLineNote::What::LineSplit:
                out.Add(Group::Settings, Severity::Error, shown, n.line,
                        "Zeile länger als " + std::to_string(kMenuLinePiece) +
                            " Zeichen: der Rest wird als eigene Zeile gelesen");
                break;
        }
    }
    for (const MenuLineNote* n : open)
        out.Add(Group::Settings, Severity::Error, shown, n->line,
                "POPUP " + Quote(Utf8Of(n->text)) + " wird nicht mit \"}\" geschlossen");
}

void CheckPageOrder(const Work& work, Findings& out) {
    for (const std::string& list : work.pageOrderLists) {
        if (BaseName(list) != kPageOrderFile) {
            out.Add(Group::Settings, Severity::Error, list, 0,
                    "heißt " + Quote(BaseName(list)) + "; das Programm liest nur " +
                        Quote(kPageOrderFile));
            continue;
        }
        auto file = ByteFile::Open(work.root + list);
        if (!file) continue;
        std::unordered_map<std::string, size_t> first;
        for (const PageOrderEntry& e : PageOrderEntries(file->Bytes())) {
            std::string name = e.text;
            const char quote = '"';
            size_t close = name.find_first_of(std::string(1, quote) + "'");
            if (close != std::string::npos) name.resize(close);
            while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
            const std::string utf8 = Utf8Of(name);
            const std::string path = Folder(list) + "/" + utf8;
            const std::string folded = FoldName(path);
            if (first.count(folded)) {
                out.Add(Group::Settings, Severity::Error, list, e.line,
                        Quote(utf8) + " steht schon in Zeile " + std::to_string(first[folded]) +
                            "; das Blättern springt");
                continue;
            }
            first[folded] = e.line;
            if (work.entries.count(path)) continue;
            const auto other = work.folded.find(folded);
            if (other != work.folded.end())
                out.Add(Group::Settings, Severity::Error, list, e.line,
                        Quote(utf8) + " gibt es nur in anderer Schreibung: " +
                            Quote(BaseName(other->second)));
            else
                out.Add(Group::Settings, Severity::Error, list, e.line,
                        Quote(utf8) + " gibt es nicht in " + Quote(Folder(list)));
        }
    }
}

void CheckListEncodings(const Work& work, Findings& out) {
    for (const char* list : {kSynonymFile, kStopWordFile}) {
        std::string bytes;
        if (!index::ReadPageFile(work.programDir + list, bytes).Ok()) continue;
        if (IsUtf8TextFile(bytes))
            out.Add(Group::Names, Severity::Error, work.ProgramFile(list), 0,
                    "ist UTF-8, die Suche liest Windows-1252: Wörter mit Umlauten finden nichts "
                    "(iconv -f UTF-8 -t WINDOWS-1252)");
    }
    std::string ini;
    if (index::ReadPageFile(work.programDir + kProgramIniName, ini).Ok() && IsUtf8TextFile(ini))
        out.Add(Group::Names, Severity::Warning, work.ProgramFile(kProgramIniName), 0,
                "ist UTF-8; erwartet wird Windows-1252 (iconv -f UTF-8 -t WINDOWS-1252)");
}

// The index: whole, and built from the pages as they are now.
void CheckIndex(const Work& work, const index::IndexCheck& check,
                const std::vector<index::PageFile>& pages, Findings& out) {
    auto shown = [&](const std::string& file) {
        return file.compare(0, 3, "../") == 0 ? file.substr(3) : work.ProgramFile(file);
    };
    const std::string files[] = {kWordsIdx, kWordsDat, kPhon0Idx,    kPhon0Dat,
                                 kFtsIdx,   kFtsDat,   kDocumentIdx, kDocumentDat};
    struct stat st {};
    if (std::none_of(std::begin(files), std::end(files), [&](const std::string& f) {
            return ::stat((work.programDir + f).c_str(), &st) == 0;
        })) {
        out.Add(Group::Index, Severity::Error, work.ProgramFile(kProgramIndexFolder), 0,
                "kein Index: die Suche findet nichts (tarvik-index " + work.programName + ")");
        return;
    }
    for (const index::IndexProblem& p : check.problems)
        out.Add(Group::Index, Severity::Error, shown(p.file), p.line, p.message);
    if (check.pathLines.empty()) return;

    // Freshness: the same pages, none changed since the oldest index file.
    int64_t built = INT64_MAX;
    for (const std::string& f : files) {
        if (::stat((work.programDir + f).c_str(), &st) != 0) continue;
        built = std::min<int64_t>(
            built, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
    std::unordered_set<std::string> inIndex(check.pathLines.begin(), check.pathLines.end());
    std::unordered_set<std::string> onDisk;
    for (const index::PageFile& p : pages) {
        onDisk.insert(p.pathLine);
        const std::string page = std::string(kDaten) + "/" + p.relative;
        if (!inIndex.count(p.pathLine)) {
            out.Add(Group::Index, Severity::Error, page, 0, "ist nicht im Index (neue Seite)");
        } else if (::stat(p.path.c_str(), &st) == 0 &&
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec >
                       built) {
            out.Add(Group::Index, Severity::Error, page, 0, "ist neuer als der Index");
        }
    }
    for (const std::string& line : check.pathLines) {
        if (onDisk.count(line)) continue;
        std::string path = Utf8Of(line);
        std::replace(path.begin(), path.end(), '\\', '/');
        out.Add(Group::Index, Severity::Error, shown(kDocumentDat), 0,
                "nennt die Seite " + Quote(std::string(kDaten) + "/" + path) +
                    ", die es nicht mehr gibt (oder die ausgeschlossen ist)");
    }
}

// Why the index builder cannot store a page's path, in the report's words.
std::string UnstorableReason(const std::string& why) {
    if (why.find("not UTF-8") != std::string::npos) return "der Name ist kein UTF-8";
    if (why.find("control character") != std::string::npos)
        return "der Name enthält ein Steuerzeichen oder einen Backslash";
    if (why.find("cannot hold") != std::string::npos)
        return "der Name enthält ein Zeichen, das Windows-1252 nicht kennt";
    if (why.find("longer than") != std::string::npos)
        return "der Pfad ist länger als " + std::to_string(kMaxPathLineChars) + " Zeichen";
    return why;
}

// A copy of the work's tree whose pages are links to the real ones, for a
// build that must not touch the work.
bool MirrorPages(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directories(to, ec);
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(ec)) {
            if (it.depth() == 0 && it->path().filename() == "index") {
                it.disable_recursion_pending();
                continue;
            }
            fs::create_directory(target, ec);
        } else {
            fs::create_symlink(it->path(), target, ec);
        }
    }
    return !ec;
}

// Rebuilds the index from the pages as they are, as tarvik-index builds it
// (with the work's stop-word list), and compares every file byte for byte.
void CheckRebuild(const Work& work, const CheckOptions& options, Findings& out) {
    const std::string shownIdx = work.ProgramFile(kProgramIndexFolder);
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tarvik-check-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        out.Add(Group::Index, Severity::Error, shownIdx, 0,
                "kein Ordner für den Vergleichsbau unter " + fs::temp_directory_path(ec).string());
        return;
    }
    const fs::path scratch(pattern);
    index::IndexOptions build;
    build.programDir = (scratch / "programm").string();
    build.excludes = options.excludes;
    build.quiet = true;
    const std::string stopWords = work.programDir + kStopWordFile;
    struct stat st {};
    if (::stat(stopWords.c_str(), &st) == 0) build.stopWordFile = stopWords;
    fs::create_directories(build.programDir, ec);
    if (!MirrorPages(work.datenDir, scratch / kDaten, ec) || index::RunIndexer(build) != 0) {
        out.Add(Group::Index, Severity::Error, shownIdx, 0,
                "der Vergleichsbau ist misslungen" + (ec ? ": " + ec.message() : std::string()));
    } else {
        const std::string built = build.programDir + "/";
        for (const char* file : {kWordsIdx, kWordsDat, kPhon0Idx, kPhon0Dat, kFtsIdx, kFtsDat,
                                 kDocumentIdx, kDocumentDat}) {
            const auto now = ByteFile::Open(work.programDir + file);
            const auto fresh = ByteFile::Open(built + file);
            if (!now || !fresh || now->Bytes() == fresh->Bytes()) continue;
            const auto a = now->Bytes(), b = fresh->Bytes();
            const size_t at = static_cast<size_t>(
                std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin())
                    .first -
                a.begin());
            const std::string name = file;
            out.Add(Group::Index, Severity::Error,
                    name.compare(0, 3, "../") == 0 ? name.substr(3) : work.ProgramFile(name), 0,
                    "weicht ab Byte " + std::to_string(at) +
                        " vom Index ab, den die Seiten heute ergeben (" + std::to_string(a.size()) +
                        " statt " + std::to_string(b.size()) + " Bytes)");
        }
    }
    fs::remove_all(scratch, ec);
}

}  // namespace

std::string FoldName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 32);
            ++i;
        }
    }
    return out;
}

std::string NearestKey(std::string_view key, const std::vector<std::string_view>& known) {
    const std::string a = FoldName(key);
    std::string best;
    size_t bestDistance = kMaxKeyDistance + 1;
    for (std::string_view candidate : known) {
        const std::string b = FoldName(candidate);
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
                diagonal = up;
            }
        }
        if (row[b.size()] < bestDistance) {
            bestDistance = row[b.size()];
            best = std::string(candidate);
        }
    }
    return best;
}

CheckResult CheckWork(const CheckOptions& options) {
    CheckResult result;
    Work work;
    std::error_code ec;
    const std::string given = options.programDir.empty() ? "." : options.programDir;
    if (!fs::is_directory(given, ec)) {
        result.failure = "cannot read the program folder " + given + ": not a folder";
        return result;
    }
    const fs::path program = fs::canonical(given, ec);
    work.programDir = program.string() + "/";
    work.programName = program.filename().string();
    work.root = program.parent_path().string();
    if (work.root.back() != '/') work.root += '/';
    work.datenDir = work.root + std::string(kDaten);
    if (!fs::is_directory(work.datenDir, ec)) {
        result.failure = "the program folder " + given +
                         " has no pages folder beside it: " + work.datenDir + " is missing";
        return result;
    }
    work.ini = Profile::Load(work.programDir + kProgramIniName);
    work.framesMode =
        GetProfileInt(kOptionsSection, "frames", 1, work.programDir + kProgramIniName);
    work.askBeforeClose = GetProfileInt(kOptionsSection, "speichern_beim_beenden", 0,
                                        work.programDir + kProgramIniName) == 1;
    if (!WalkWork(work, result.failure)) return result;

    // The pages as the index builder takes them.
    index::FoundPages found;
    std::string error;
    if (!index::FindPages(work.datenDir, options.excludes, found, error)) {
        result.failure = error;
        return result;
    }
    std::unordered_set<std::string> indexed;
    std::vector<std::string> pathLines;
    for (const index::PageFile& p : found.pages) {
        indexed.insert(std::string(kDaten) + "/" + p.relative);
        pathLines.push_back(p.pathLine);
    }

    // The index is read beside the pages.
    index::IndexCheck indexCheck;
    std::thread indexThread([&] { indexCheck = index::CheckIndexFiles(work.programDir); });

    result.pages = work.htmlPages.size();
    std::vector<PageResult> pages(work.htmlPages.size());
    std::atomic<size_t> next{0}, done{0};
    auto worker = [&] {
        for (size_t k; (k = next.fetch_add(1)) < pages.size();) {
            pages[k] = CheckPage(work, work.htmlPages[k], indexed);
            done.fetch_add(1);
        }
    };
    index::Progress bar(options.progress && pages.size() > kProgressFromPages, "tarvik-check");
    bar.Stage("checking pages", pages.size());
    std::thread first(worker), second(worker);
    while (done.load() < pages.size()) {
        bar.Update(done.load());
        std::this_thread::sleep_for(kProgressInterval);
    }
    first.join();
    second.join();
    bar.Clear();
    indexThread.join();

    Findings& out = result.findings;
    CheckStart(work, pages, out);
    for (const PageResult& r : pages) out.Append(r.findings);
    CheckFragments(work, pages, options.anchors, out);
    CheckSettings(work, pathLines, out);
    CheckMenuFile(work, out);
    CheckPageOrder(work, out);
    CheckListEncodings(work, out);
    for (const std::string& w : found.unstorable) {
        const size_t why = w.find(": its ");
        std::string file = w.substr(0, why);
        if (file.compare(0, work.root.size(), work.root) == 0) file = file.substr(work.root.size());
        out.Add(Group::Names, Severity::Error, file, 0,
                "kann nicht in den Index: " +
                    UnstorableReason(why == std::string::npos ? w : w.substr(why + 2)));
    }
    CheckIndex(work, indexCheck, found.pages, out);
    if (options.deep && indexCheck.problems.empty() && !indexCheck.pathLines.empty())
        CheckRebuild(work, options, out);
    out.SortByPlace();
    return result;
}

}  // namespace tarvik::check
