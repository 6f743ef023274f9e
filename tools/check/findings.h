// What a check of a work found, grouped by check, and how it is written for
// people (a summary line per check, the findings below) and for machines (JSON).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::check {

enum class Group { Start, Links, Pages, Settings, Names, Index };
inline constexpr size_t kGroupCount = 6;

enum class Severity { Warning, Error };

struct Finding {
    Group group;
    Severity severity;
    std::string file;     // relative to the content root, "/" between folders (UTF-8)
    size_t line = 0;      // 1-based; 0 when the finding is about the whole file
    std::string message;  // UTF-8
};

// The name of a check as the summary shows it ("Links").
std::string_view GroupName(Group group);

class Findings {
  public:
    void Add(Group group, Severity severity, std::string file, size_t line, std::string message) {
        items_.push_back({group, severity, std::move(file), line, std::move(message)});
    }
    void Append(const Findings& other) {
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    }
    const std::vector<Finding>& Items() const { return items_; }
    // By check, file and line; findings of one place keep their order.
    void SortByPlace();
    size_t Count(Severity severity) const;
    size_t Count(Group group, Severity severity) const;

  private:
    std::vector<Finding> items_;
};

// "Links: 3 Fehler, 1 Warnung"
std::string SummaryLine(const Findings& findings, Group group);

// The summary lines of every check, each followed by its findings
// ("  daten/kap1.htm:12: Fehler: ...").
std::string TextReport(const Findings& findings);

// One JSON object: the counts per check and every finding.
std::string JsonReport(const Findings& findings, const std::string& programDir, size_t pages,
                       int exitStatus);

// 0 clean (or warnings only without strict), 1 errors.
int ExitStatus(const Findings& findings, bool strict);

}  // namespace tarvik::check
