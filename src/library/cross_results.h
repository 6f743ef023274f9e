// The result window of the search across works: one list with the column
// "Werk", the hits grouped by work in each work's rank order, the count per
// work, and the works that were skipped with what was wrong.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "library/cross_search.h"
#include "searchui/result_window.h"

namespace tarvik {

inline constexpr std::array<ColumnSpec, 4> kCrossResultColumns = {{
    {"Werk", 150},
    {"Text", 200},
    {"Abschnitt", 178},
    {"Nr.", 40},
}};
inline constexpr int kCrossWorkColumn = 0;
inline constexpr int kCrossRankColumn = 3;

class CrossResults {
  public:
    // A snapshot of the search's last answer; the search must outlive it.
    CrossResults(const CrossSearch& search, std::string queryText);

    size_t RowCount() const { return hits_.size(); }
    const CrossHit& Hit(size_t row) const { return hits_[row]; }
    // Windows-1252; empty out of range. "Nr." is the rank within the work.
    std::string CellText(size_t row, int column) const;
    // "Suchergebnis (N Fundstellen)", all works together.
    std::string Caption() const { return ResultCaption(hits_.size()); }
    std::string TermLine() const { return SearchTermLine(queryText_); }
    // Per work, in library order: "Titel: N Fundstellen", or for a work that
    // did not answer "Titel: nicht durchsucht \x96 problem".
    std::vector<std::string> WorkLines() const;
    const CrossSearch& Search() const { return search_; }

  private:
    const CrossSearch& search_;
    std::string queryText_;
    std::vector<CrossHit> hits_;
};

}  // namespace tarvik
