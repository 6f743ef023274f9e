/*
 * Turns the answers of a CrossSearch into cells and summary lines for display. The constructor
 * stores only positions; CellText and WorkLines fetch the texts from the search when asked. A new
 * Run changes the tables behind those positions, so build a new object after it.
 */
#include "library/cross_results.h"

#include "platform/cp1252.h"

namespace tarvik {

CrossResults::CrossResults(const CrossSearch& search, std::string queryText)
    : search_(search), queryText_(std::move(queryText)), hits_(search.Hits()) {}

std::string CrossResults::CellText(size_t row, int column) const {
    if (row >= hits_.size()) return {};
    const CrossHit& hit = hits_[row];
    const SearchResult& result = search_.State(hit.work).results[hit.hit];
    switch (column) {
        case kCrossWorkColumn:
            return Utf8ToCp1252(search_.Work(hit.work).title);
        case 1:
            return result.title;
        case 2:
            return result.section;
        case kCrossRankColumn:
            // The stored index counts from 0, so the first hit of each work shows 1.
            return std::to_string(hit.hit + 1);
        default:
            return {};
    }
}

std::vector<std::string> CrossResults::WorkLines() const {
    std::vector<std::string> lines;
    for (size_t k = 0; k < search_.WorkCount(); ++k) {
        const WorkAnswer& answer = search_.Answer(k);
        std::string line = Utf8ToCp1252(search_.Work(k).title) + ": ";
        if (!answer.Answered()) {
            line += "nicht durchsucht \x96 " + Utf8ToCp1252(answer.problem);
        } else {
            const size_t n = search_.State(k).results.size();
            // Zero takes the plural too: "0 Fundstellen".
            line += n == 1 ? "1 Fundstelle" : std::to_string(n) + " Fundstellen";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tarvik
