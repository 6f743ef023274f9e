/*
 * Resolves the references of each HTML page against the files of the work and checks what a page
 * must offer the program: functions, a form, a title, a start page. CheckPage handles one page
 * alone: it scans the bytes, sends each reference through Resolve, adds findings, and stores
 * anchors, frames and fragment uses in its PageResult. CheckStart and CheckFragments compare
 * across pages, so they need the results of all pages first. Both take the results in the same
 * order as work.htmlPages, because they pair the two lists by index.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "page_text.h"
#include "platform/cp1252.h"
#include "platform/text.h"
#include "platform/url_text.h"
#include "search/index_format.h"
#include "work/hash_commands.h"
#include "work/page_contract.h"
#include "work/settings.h"
#include "work_parts.h"

namespace tarvik::check {
namespace {

// A fragment with this prefix, such as "hl_3", gets no missing-anchor warning in CheckFragments.
constexpr std::string_view kHighlightAnchor = "hl_";

// Where a reference of a page leads.
struct Target {
    // Skip is the default, so a return that sets nothing makes CheckReferences stay silent.
    // CaseOnly is the one kind that fills realName.
    enum Kind { Skip, Found, CaseOnly, Missing, Outside } kind = Skip;
    std::string path;      // root-relative, as written (decoded)
    std::string realName;  // CaseOnly: the entry as it is on disk
    std::string fragment;  // after "#", as written
    bool hasFragment = false;
};

// Accepts letters, digits, "+", "." and "-" up to a colon, with a letter first. "mailto:x" gives
// "mailto" and "C:\x" gives "C", while "a/b:c" stops at the slash and has no scheme. The output is
// set on success alone and is a view into the caller's text.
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

// Turns one attribute value into a root-relative path and a verdict. The steps depend on their
// order: trim, sort out schemes, cut fragment and query, decode, join with the folder of the page,
// then look the path up. pageUtf8 says whether raw is already UTF-8 or still has to be converted
// from Windows-1252.
Target Resolve(const Work& work, std::string_view pagePath, std::string_view raw, bool pageUtf8) {
    Target target;
    std::string_view value = raw;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                              value.front() == '\n' || value.front() == '\r'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n' ||
                              value.back() == '\r'))
        value.remove_suffix(1);
    // A blank value is skipped, but a lone "#" is not blank and goes on to resolve to the page
    // itself.
    if (value.empty()) return target;
    std::string_view scheme;
    // Other schemes, such as "http" or "mailto", return as Skip and are not looked up.
    if (HasScheme(value, scheme)) {
        // A drive letter or a file URL names a place on the publisher's machine.
        if (scheme.size() == 1 || FoldName(scheme) == "file") {
            target.kind = Target::Outside;
            target.path = pageUtf8 ? std::string(value) : Utf8Of(value);
        }
        return target;
    }
    // An address with a host but no scheme is skipped like one with a scheme. The test sees
    // forward slashes only: "\\server\x" passes here and ends as Outside once its backslashes are
    // turned round.
    if (value.substr(0, 2) == "//") return target;
    // The fragment is cut before the query, so a "?" behind "#" stays in the fragment.
    // "a.htm?x=1#b" gives the path "a.htm" and the fragment "b".
    const size_t hash = value.find('#');
    if (hash != std::string_view::npos) {
        target.hasFragment = true;
        target.fragment = std::string(value.substr(hash + 1));
        value = value.substr(0, hash);
    }
    const size_t query = value.find('?');
    if (query != std::string_view::npos) value = value.substr(0, query);
    // Decoding has to follow the two cuts: "%23" and "%3F" then stay characters of the file name
    // instead of starting a fragment or query.
    std::string path = SystemTextOf(PercentDecode(pageUtf8 ? std::string(value) : Utf8Of(value)));
    // Runs after decoding, so "%5C" separates folders just as a written backslash does.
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
    // From the page "daten/a/x.htm", "../b/y.htm" is joined to "daten/a/../b/y.htm"; the loop
    // drops "a" at ".." and leaves "daten/b/y.htm".
    const std::string joined = Folder(pagePath) + "/" + path;
    size_t start = 0;
    // With "<=" a joined path that ends in a slash yields one last empty part, which is dropped.
    // After the last part start is size + 1, which ends the loop.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // A ".." with no folder left would climb above the content root. This is decided at
            // that step, so a path that climbs out and comes back in is Outside too.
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
    // This lookup is exact in case and has to come before the folded one; otherwise correct links
    // would be reported as CaseOnly.
    if (work.entries.count(resolved)) {
        target.kind = Target::Found;
        return target;
    }
    // The slash belongs to the comparison, so a neighbour whose name merely begins like the daten
    // folder is not taken for its content.
    if (resolved.compare(0, kDaten.size() + 1, std::string(kDaten) + "/") != 0) {
        // Beside daten: the program folder or other files of the content root.
        struct stat st {};
        // The disk is asked directly here, so there is no CaseOnly result for these paths: a name
        // in the wrong case is Found or Missing as the file system decides.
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

bool IsCommandFragment(std::string_view fragment) {
    return !fragment.empty() && fragment.front() == '_';
}

// Asks DecideHashCommand itself instead of keeping a second list of commands. The page address is
// made up and lies under the root "/w/" passed with it, so only the fragment varies.
bool IsKnownHashCommand(std::string_view fragment) {
    const std::string url = "file:///w/daten/seite.htm#" + std::string(fragment);
    return DecideHashCommand(url, NavigationOrigin::Browser, "/w/").command != HashCommand::None;
}

// Reports broken references at once, but only collects the fragments of found ones: whether an
// anchor exists depends on the target page, which may not have been scanned yet. Values are
// converted to UTF-8 for the messages when the page is not UTF-8.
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

// Applies only to pages that use the save or load commands; a saveLoadLine of 0 means there is no
// such use. Without the form nothing further can be checked, so that finding ends the function.
void CheckFormContract(const std::string& page, const PageScan& scan, PageResult& result) {
    if (scan.saveLoadLine == 0) return;
    const auto form = std::find_if(scan.forms.begin(), scan.forms.end(),
                                   [](const FormTag& f) { return f.name == kFormName; });
    if (form == scan.forms.end()) {
        result.findings.Add(Group::Pages, Severity::Error, page, scan.saveLoadLine,
                            "die Seite speichert oder lädt Eingaben (#_save_var, #_load_var), "
                            "hat aber kein Formular " +
                                Quote(kFormName));
        return;
    }
    const auto& names = form->elementNames;
    auto position = [&](std::string_view name) {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? names.size() : static_cast<size_t>(it - names.begin());
    };
    const size_t eingaben = position(kFormTextElement);
    if (eingaben > 1) {
        result.findings.Add(Group::Pages, Severity::Error, page, form->line,
                            "Formular " + Quote(kFormName) + ": " + Quote(kFormTextElement) +
                                " ist nicht Element 0 oder 1; Speichern und Laden tun nichts");
    } else if (eingaben == 1) {
        result.findings.Add(Group::Pages, Severity::Warning, page, form->line,
                            "Formular " + Quote(kFormName) + ": " + Quote(kFormTextElement) +
                                " ist Element 1; Laden schreibt den Text in Element 0");
    }
    if (position(kFileNameElement) > 1) {
        result.findings.Add(Group::Pages, Severity::Warning, page, form->line,
                            "Formular " + Quote(kFormName) + " hat kein Element " +
                                Quote(kFileNameElement) +
                                " an Stelle 0 oder 1; der Dateiname wird nicht vorgeschlagen");
    }
}

}  // namespace

// An unreadable page returns with read still false and empty lists, so later checks must not take
// the missing frames for a fact about the page.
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
    // A broken link on a start page is filed under Group::Start instead of Group::Links.
    const bool startPage = work.startPages.count(page) > 0;
    CheckReferences(work, page, scan, utf8, startPage ? Group::Start : Group::Links, result);
    // Only anchors and frames are moved out. The references, forms and flags of scan are still
    // needed below.
    result.anchors = std::move(scan.anchors);
    result.frames = std::move(scan.frames);
    result.frameset = scan.frameset;

    // Framesets are exempt from the function and form checks.
    if (!scan.frameset) {
        // Each function may be defined in the page itself or in a script it includes, so both
        // flags start from the page and are raised by any included script listed in work.
        bool menu = scan.definesMenuCmd, close = scan.definesCloseCheck;
        for (const Reference& ref : scan.references) {
            if (ref.tag != "script") continue;
            const Target t = Resolve(work, page, ref.value, utf8);
            // A script reached only in another case does not count as included. Such a page gets
            // the link error and, if nothing else defines the function, the missing-function error
            // as well.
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
    // The title matters for the search alone, so pages outside the index are not checked for it.
    if (indexed.count(page)) {
        if (!scan.hasTitle)
            result.findings.Add(Group::Pages, Severity::Warning, page, 0,
                                "kein Titel: die Trefferliste zeigt die Überschrift oder den "
                                "Dateinamen");
        // The raw length is a cheap first test that spares most pages a text extraction. The
        // length of the extracted title then decides; one of exactly kMaxTitleLineBytes passes.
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

void CheckStart(const Work& work, const std::vector<PageResult>& results, Findings& out) {
    const std::string page = work.framesMode != 0 ? kFramesetPage : kSinglePage;
    if (!work.entries.count(page)) {
        // Runs only after the exact name was not found, so a hit is a start page spelled in
        // another case. The message then names the existing file.
        const auto other = work.folded.find(FoldName(page));
        std::string message =
            work.framesMode != 0 ? "die Startseite fehlt (frames=1 braucht den Rahmen " + page + ")"
                                 : "die Startseite fehlt (frames=0 braucht " + page + ")";
        if (other != work.folded.end()) message += "; es gibt nur " + Quote(other->second);
        out.Add(Group::Start, Severity::Error, page, 0, message);
        return;
    }
    // Without frames there is nothing to check beyond the existence of the page.
    if (work.framesMode == 0) return;
    const auto at = std::find(work.htmlPages.begin(), work.htmlPages.end(), page);
    const PageResult& start = results[static_cast<size_t>(at - work.htmlPages.begin())];
    // CheckPage has already reported the unreadable page; going on would add a false finding about
    // a missing frame.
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

// The anchors flag switches only the warnings about missing anchors. Unknown hash commands are
// reported either way.
void CheckFragments(const Work& work, const std::vector<PageResult>& results, bool anchors,
                    Findings& out) {
    // Holds pointers into results, which must stay unchanged while the map is in use.
    std::unordered_map<std::string, const PageResult*> byPage;
    for (size_t k = 0; k < work.htmlPages.size(); ++k) byPage[work.htmlPages[k]] = &results[k];
    for (const PageResult& r : results) {
        for (const FragmentUse& use : r.fragments) {
            const auto target = byPage.find(use.target);
            const bool known = target != byPage.end();
            // A target that is no HTML page of the work, such as an image or a folder, is not
            // known and gets no anchor warning, since its anchors were not scanned.
            const bool named =
                known && std::find(target->second->anchors.begin(), target->second->anchors.end(),
                                   use.fragment) != target->second->anchors.end();
            if (IsCommandFragment(use.fragment)) {
                // A real anchor may begin with an underscore too, so a command-like fragment is
                // accepted when the target page defines it.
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

}  // namespace tarvik::check
