/*
 * Orders and counts the findings of a check run and turns them into a text report, a JSON report
 * and an exit status. Both reports walk the groups in enum order and take their counts from
 * Findings::Count, so their totals agree. Neither report sorts, so SortByPlace has to run
 * beforehand if the findings are to appear by file and line.
 */
#include "findings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

namespace tarvik::check {

std::string_view GroupName(Group group) {
    // Indexed by the enum's value, so the order must match Group. A new group needs a name here
    // and a higher kGroupCount; a name left out would compile and yield an empty text.
    static constexpr std::array<std::string_view, kGroupCount> kNames = {
        "Start und Rahmen",       "Links", "Seitenvertrag", "Einstellungen und Listen",
        "Zeichensätze und Namen", "Index"};
    return kNames[static_cast<size_t>(group)];
}

void Findings::SortByPlace() {
    std::stable_sort(items_.begin(), items_.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.group, a.file, a.line) < std::tie(b.group, b.file, b.line);
    });
}

size_t Findings::Count(Severity severity) const {
    return static_cast<size_t>(std::count_if(
        items_.begin(), items_.end(), [&](const Finding& f) { return f.severity == severity; }));
}

size_t Findings::Count(Group group, Severity severity) const {
    return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [&](const Finding& f) {
        return f.group == group && f.severity == severity;
    }));
}

std::string SummaryLine(const Findings& findings, Group group) {
    const size_t errors = findings.Count(group, Severity::Error);
    const size_t warnings = findings.Count(group, Severity::Warning);
    // Only "Warnung" needs a plural: 1 gives "1 Warnung", 0 and 2 give "Warnungen". "Fehler" is
    // the same in both forms.
    return std::string(GroupName(group)) + ": " + std::to_string(errors) + " Fehler, " +
           std::to_string(warnings) + (warnings == 1 ? " Warnung" : " Warnungen");
}

namespace {

std::string_view SeverityWord(Severity severity) {
    return severity == Severity::Error ? "Fehler" : "Warnung";
}

}  // namespace

std::string TextReport(const Findings& findings) {
    std::string out;
    for (size_t g = 0; g < kGroupCount; ++g) {
        const Group group = static_cast<Group>(g);
        out += SummaryLine(findings, group) + "\n";
        // Filtering by group keeps each finding under its own heading even when the list is
        // unsorted. A group without findings still gets its summary line.
        for (const Finding& f : findings.Items()) {
            if (f.group != group) continue;
            out += "  " + f.file;
            if (f.line > 0) out += ":" + std::to_string(f.line);
            out += ": ";
            out += SeverityWord(f.severity);
            out += ": " + f.message + "\n";
        }
    }
    return out;
}

std::string JsonReport(const Findings& findings, const std::string& programDir, size_t pages,
                       int exitStatus) {
    using nlohmann::json;
    // Starting from an explicit array makes an empty list come out as [] instead of null; the same
    // holds for items below.
    json checks = json::array();
    for (size_t g = 0; g < kGroupCount; ++g) {
        const Group group = static_cast<Group>(g);
        checks.push_back({{"name", GroupName(group)},
                          {"errors", findings.Count(group, Severity::Error)},
                          {"warnings", findings.Count(group, Severity::Warning)}});
    }
    json items = json::array();
    for (const Finding& f : findings.Items()) {
        items.push_back({{"check", GroupName(f.group)},
                         {"severity", f.severity == Severity::Error ? "error" : "warning"},
                         {"file", f.file},
                         {"line", f.line},
                         {"message", f.message}});
    }
    // exitStatus is taken as passed, since strict is not known here; the caller must hand in the
    // value it exits with. nlohmann::json sorts object keys, so the output order is alphabetical,
    // not the one written here.
    const json report = {{"program_dir", programDir},
                         {"pages", pages},
                         {"errors", findings.Count(Severity::Error)},
                         {"warnings", findings.Count(Severity::Warning)},
                         {"exit_status", exitStatus},
                         {"checks", checks},
                         {"findings", items}};
    // Bytes that are no UTF-8 (a file name from elsewhere) become U+FFFD.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

int ExitStatus(const Findings& findings, bool strict) {
    if (findings.Count(Severity::Error) > 0) return 1;
    // Reached only without errors: one warning then gives 1 under strict and 0 otherwise.
    if (strict && findings.Count(Severity::Warning) > 0) return 1;
    return 0;
}

}  // namespace tarvik::check
