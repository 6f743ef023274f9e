/*
 * Checks the text files that steer the program: its ini file, the menu, the page order lists and
 * the word lists of the search. CheckSettings works on the ini lines already parsed into work.ini,
 * while the other checks read their files from disk and look at the encoding as well as the
 * content. Each check only reads Work and appends to the Findings it is given, so none depends on
 * another having run; the order of calls shows only in the order of the findings.
 */
#include <algorithm>

#include "page_text.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "search/ranking.h"
#include "work/menu_file.h"
#include "work/page_contract.h"
#include "work/page_order.h"
#include "work/settings.h"
#include "work_parts.h"

namespace tarvik::check {
namespace {

// Accepts exactly "0" and "1". Numbers such as "2", "01" or "+1" are reported too, and the message
// adds what GetProfileInt makes of the value, so the reader sees its effect.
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

// The lines (1-based) of a file that is not UTF-8 as a whole, and so read
// as Windows-1252, that are UTF-8 with a character above ASCII: written by a
// UTF-8 editor, they read as two or three wrong characters ("LÃ¤rm"). A file
// that is UTF-8 throughout has a finding of its own.
std::vector<std::pair<size_t, std::string_view>> Utf8Lines(std::string_view bytes) {
    std::vector<std::pair<size_t, std::string_view>> lines;
    if (IsUtf8TextFile(bytes)) return lines;
    size_t number = 1;
    // The number is advanced together with start, so lines that are not returned are counted as
    // well. A last line without a newline ends at the size of the text, and start then moves past
    // it and ends the loop.
    for (size_t start = 0; start < bytes.size(); ++number) {
        const size_t nl = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, nl - start);
        if (IsUtf8TextFile(line)) lines.emplace_back(number, line);
        start = nl + 1;
    }
    return lines;
}

// One finding per line (so many at most, then how many more).
void ReportUtf8Lines(const std::string& shown, std::string_view bytes, Severity severity,
                     const std::string& consequence, Findings& out) {
    constexpr size_t kLinesTold = 20;
    constexpr size_t kShownChars = 40;
    // The returned views point into bytes, which must outlive them.
    const auto lines = Utf8Lines(bytes);
    for (size_t k = 0; k < lines.size() && k < kLinesTold; ++k) {
        std::string_view text = lines[k].second;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        out.Add(Group::Names, severity, shown, lines[k].first,
                "in UTF-8 geschrieben, die Datei sonst in Windows-1252: gelesen wird " +
                    Quote(Utf8Of(text.substr(0, kShownChars))) + consequence);
    }
    // With 23 such lines, 20 are told one by one, and this finding says 3 more, placed at the line
    // of the 21st.
    if (lines.size() > kLinesTold)
        out.Add(Group::Names, severity, shown, lines[kLinesTold].first,
                "und " + std::to_string(lines.size() - kLinesTold) +
                    " weitere Zeilen in UTF-8 ab hier");
}

}  // namespace

// The suggestion is left out when NearestKey returns an empty string.
void AddUnknownKey(const std::string& file, const Profile::KeyLine& k,
                   const std::vector<std::string_view>& known, Findings& out) {
    const std::string near = NearestKey(k.key, known);
    out.Add(Group::Settings, Severity::Warning, file, k.line,
            "unbekannter Schlüssel " + Quote(Utf8Of(k.key)) + " in [" + k.section + "]" +
                (near.empty() ? "" : ", gemeint ist wohl " + Quote(near)));
}

// Works in two passes. The first goes through the written lines and finds duplicate keys, unknown
// keys and bad values; the second goes through the search area slots, where the fault may be a
// line that is absent. pathLines are the page paths the filters are tried on.
void CheckSettings(const Work& work, const std::vector<std::string>& pathLines, Findings& out) {
    const std::string iniFile = work.ProgramFile(kProgramIniName);
    std::vector<std::string_view> optionKeys;
    for (const Setting* s : kOptionSettings) optionKeys.push_back(s->key);
    // Owns the key texts that areaKeys only views. It must be complete before the views are made,
    // because growing the vector can move the strings.
    std::vector<std::string> areaKeysOwned;
    for (size_t n = 0; n < kSearchAreaSlots; ++n) areaKeysOwned.push_back(SearchAreaNameKey(n));
    // Filters start at slot 1, since the first area has none. A filter key written for slot 0 is
    // therefore reported as unknown.
    for (size_t n = 1; n < kSearchAreaSlots; ++n) areaKeysOwned.push_back(SearchAreaFilterKey(n));
    const std::vector<std::string_view> areaKeys(areaKeysOwned.begin(), areaKeysOwned.end());

    std::vector<std::pair<std::string, size_t>> seen;  // folded section/key, first line
    // Maps the folded "section/key" to its first line. The first pass uses it to find duplicates,
    // the second, through lineOf, to place its findings.
    std::unordered_map<std::string, size_t> keyLine;
    for (const Profile::KeyLine& k : work.ini.Keys()) {
        const bool options = EqualNoCase(k.section, kOptionsSection);
        const bool areas = EqualNoCase(k.section, kSearchAreaSection);
        if (!options && !areas) continue;
        const std::string id = FoldName(k.section) + "/" + FoldName(k.key);
        // A repeated key gets this finding alone. Its value has no effect, so it is not checked.
        if (keyLine.count(id)) {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    k.key + " steht schon in Zeile " + std::to_string(keyLine[id]) +
                        "; nur der erste Eintrag gilt");
            continue;
        }
        // Stored before the key is known to be valid, so a second copy of an unknown key is
        // reported as a duplicate and not as unknown again.
        keyLine[id] = k.line;
        const auto& known = options ? optionKeys : areaKeys;
        const bool isKnown = std::any_of(known.begin(), known.end(),
                                         [&](std::string_view n) { return EqualNoCase(n, k.key); });
        if (!isKnown) {
            AddUnknownKey(iniFile, k, known, out);
            continue;
        }
        if (!options) continue;
        // Dereferencing the search result relies on isKnown: optionKeys was built from this same
        // table and compared in the same way, so a match exists.
        const Setting& setting =
            **std::find_if(kOptionSettings.begin(), kOptionSettings.end(),
                           [&](const Setting* s) { return EqualNoCase(s->key, k.key); });
        const std::string shown = std::string(setting.key) + "=" + Utf8Of(k.value);
        switch (setting.kind) {
            case SettingKind::Toolbar:
                // The message follows the first character only: an empty value or "2" shows the
                // bar, "0x" hides it.
                if (k.value != "0" && k.value != "1")
                    out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                            shown + ": erwartet wird 0 oder 1; die Leiste wird " +
                                (k.value.empty() || k.value[0] != '0' ? "gezeigt" : "verborgen"));
                break;
            case SettingKind::Switch:
                CheckIntegerSetting(work, k, out);
                break;
            case SettingKind::MenuFile:
                // The capacity includes one place that holds no character. With a capacity of 10,
                // a value of 9 characters passes and one of 10 is reported as cut to the first 9.
                if (k.value.size() >= setting.capacity)
                    out.Add(Group::Settings, Severity::Error, iniFile, k.line,
                            shown + ": das Programm liest nur die ersten " +
                                std::to_string(setting.capacity - 1) + " Zeichen");
                break;
            case SettingKind::FileName:
                if (k.value.size() >= setting.capacity ||
                    k.value.find_first_of("/\\") != std::string::npos || k.value.empty())
                    out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                            shown + ": erwartet wird ein Dateiname von höchstens " +
                                std::to_string(setting.capacity - 1) + " Zeichen ohne Ordner");
                break;
            case SettingKind::Extension:
                if (k.value.size() >= setting.capacity || k.value.empty() || k.value[0] != '.')
                    out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                            shown + ": erwartet wird eine Endung mit Punkt, höchstens " +
                                std::to_string(setting.capacity - 1) + " Zeichen");
                break;
        }
    }

    // Search areas: the names in slot order, each position's filter must find a page.
    std::vector<std::string> names;
    // Empty names are dropped and later ones move up, but an empty slot 0 ends the list with no
    // areas at all. With names in slots 0, 1 and 3, the last one stands at position 2 and takes
    // filter 2, so a filter 3 is reported as belonging to no area.
    for (size_t n = 0; n < kSearchAreaSlots; ++n) {
        auto v = work.ini.Value(kSearchAreaSection, SearchAreaNameKey(n));
        std::string name = v ? v->substr(0, kSearchAreaNameMax) : "";
        if (n == 0 && name.empty()) break;
        if (!name.empty()) names.push_back(name);
    }
    const auto lineOf = [&](const std::string& key) {
        const auto it = keyLine.find(FoldName(kSearchAreaSection) + "/" + FoldName(key));
        return it == keyLine.end() ? size_t{0} : it->second;
    };
    for (size_t n = 1; n < kSearchAreaSlots; ++n) {
        const std::string key = SearchAreaFilterKey(n);
        auto filter = work.ini.Value(kSearchAreaSection, key);
        // A filter counts as present here even when its value is empty.
        if (n >= names.size()) {
            if (filter)
                out.Add(Group::Settings, Severity::Warning, iniFile, lineOf(key),
                        key + " gehört zu keinem Suchbereich (es gibt " +
                            std::to_string(names.size()) + ")");
            continue;
        }
        const std::string area = Quote(Utf8Of(names[n]));
        if (!filter || filter->empty()) {
            out.Add(
                Group::Settings, Severity::Warning, iniFile, 0,
                "Suchbereich " + area + " hat keinen Filter " + key + " und sucht im ganzen Werk");
            continue;
        }
        // The filter is tried in its shortened form, so a pattern that loses its end at the limit
        // is judged by what remains of it.
        const std::string cut = filter->substr(0, kSearchAreaFilterMax);
        const bool hits =
            std::any_of(pathLines.begin(), pathLines.end(),
                        [&](const std::string& p) { return MatchSearchArea(cut, p + "\r\n"); });
        if (!hits)
            out.Add(Group::Settings, Severity::Error, iniFile, lineOf(key),
                    key + "=" + Utf8Of(cut) + ": der Suchbereich " + area +
                        " trifft keine Seite (Muster enden mit \";\" oder \"*\")");
    }
}

// Checks first that the menu file opens, then its encoding, then its structure by way of the notes
// that ParseMenuDefinition leaves. A setting of exactly "0" ends the check before any file is
// looked for.
void CheckMenuFile(const Work& work, Findings& out) {
    const std::string setting = ReadTextSetting(kMenuSetting, work.programDir + kProgramIniName);
    if (setting == "0") return;
    const std::string path = MenuFilePath(work.programDir, setting);
    // A path inside the program folder is shown through ProgramFile, like the other files there;
    // one outside is shown in full.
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
    ReportUtf8Lines(shown, file->Bytes(), Severity::Warning, "", out);
    std::vector<MenuLineNote> notes;
    // Only the notes are wanted here; the parsed menu itself is dropped.
    ParseMenuDefinition(file->Bytes(), &notes);
    // A stack of the popups not yet closed. It points into notes, which is complete by now and
    // must not grow while the pointers are in use.
    std::vector<const MenuLineNote*> open;
    for (const MenuLineNote& n : notes) {
        const std::string text = Quote(Utf8Of(n.text));
        switch (n.what) {
            case MenuLineNote::What::Item:
                // An id of 0 stands for an item without a number. It is told apart first, so it is
                // not also reported as a command without a handler.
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
                // A closing brace ends the innermost popup. One with nothing open is passed over
                // without a finding.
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
    // Whatever is left was never closed, outermost first. With POPUP A, POPUP B inside it and a
    // single "}", B is taken off and A is reported.
    for (const MenuLineNote* n : open)
        out.Add(Group::Settings, Severity::Error, shown, n->line,
                "POPUP " + Quote(Utf8Of(n->text)) + " wird nicht mit \"}\" geschlossen");
}

// Checks that each list has the exact name the program reads, and that each entry names an
// existing file beside the list, once only. A list with another spelling is reported but its
// entries are not examined.
void CheckPageOrder(const Work& work, Findings& out) {
    for (const std::string& list : work.pageOrderLists) {
        if (BaseName(list) != kPageOrderFile) {
            out.Add(Group::Settings, Severity::Error, list, 0,
                    "heißt " + Quote(BaseName(list)) + "; das Programm liest nur " +
                        Quote(kPageOrderFile));
            continue;
        }
        auto file = ByteFile::Open(work.root + list);
        // A list that cannot be opened is passed over without a finding.
        if (!file) continue;
        ReportUtf8Lines(list, file->Bytes(), Severity::Warning, "", out);
        std::unordered_map<std::string, size_t> first;
        for (const PageOrderEntry& e : PageOrderEntries(file->Bytes())) {
            std::string name = e.text;
            const char quote = '"';
            // The entry ends at the first quote of either kind, so 'a.htm",' gives "a.htm". Line
            // ends are then removed for entries that have no closing quote.
            size_t close = name.find_first_of(std::string(1, quote) + "'");
            if (close != std::string::npos) name.resize(close);
            while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
            const std::string utf8 = Utf8Of(name);
            const std::string path = Folder(list) + "/" + utf8;
            // The folded path serves both tests below. "A.htm" and "a.htm" in one list therefore
            // count as the same page listed twice.
            const std::string folded = FoldName(path);
            if (first.count(folded)) {
                out.Add(Group::Settings, Severity::Error, list, e.line,
                        Quote(utf8) + " steht schon in Zeile " + std::to_string(first[folded]) +
                            "; das Blättern springt");
                continue;
            }
            // Recorded before the file is looked up, so a missing page is reported as missing once
            // and its repeats as duplicates.
            first[folded] = e.line;
            if (work.entries.count(path)) continue;
            // Reached only when the exact spelling does not exist; a hit here means the file is
            // there in another case.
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

// The word lists raise errors, because words with umlauts are then not found, while the ini file
// raises only warnings. A word list that cannot be read is skipped without a finding, and an
// unreadable ini file ends the function.
void CheckListEncodings(const Work& work, Findings& out) {
    for (const char* list : {kSynonymFile, kStopWordFile}) {
        std::string bytes;
        if (!index::ReadPageFile(work.programDir + list, bytes).Ok()) continue;
        if (IsUtf8TextFile(bytes))
            out.Add(Group::Names, Severity::Error, work.ProgramFile(list), 0,
                    "ist UTF-8, die Suche liest Windows-1252: Wörter mit Umlauten finden nichts "
                    "(iconv -f UTF-8 -t WINDOWS-1252)");
        ReportUtf8Lines(work.ProgramFile(list), bytes, Severity::Error,
                        "; die Wörter dieser Zeile finden nichts", out);
    }
    // The raw bytes are read again, since the encoding has to be judged on the file as written and
    // not on the parsed keys in work.ini.
    std::string ini;
    if (!index::ReadPageFile(work.programDir + kProgramIniName, ini).Ok()) return;
    if (IsUtf8TextFile(ini))
        out.Add(Group::Names, Severity::Warning, work.ProgramFile(kProgramIniName), 0,
                "ist UTF-8; erwartet wird Windows-1252 (iconv -f UTF-8 -t WINDOWS-1252)");
    ReportUtf8Lines(work.ProgramFile(kProgramIniName), ini, Severity::Warning, "", out);
}

}  // namespace tarvik::check
