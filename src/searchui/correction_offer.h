// The offer after a search without hits: the best correction of the query,
// searched with one key or one click, and up to five alternatives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

inline constexpr size_t kMaxAlternatives = 5;

// Texts in Windows-1252.
struct CorrectionOffer {
    std::string caption;                    // "Hinweis"
    std::string question;                   // Meinten Sie: „best“?
    std::string searchButton;               // "&Suchen"
    std::string alternativesLabel;          // "&Weitere Vorschläge:", shown with alternatives only
    std::vector<std::string> alternatives;  // the next corrections, best first
    std::string cancelButton;               // "Abbrechen"
};

// The offer of corrections (best first; at least one).
CorrectionOffer MakeCorrectionOffer(const std::vector<std::string>& corrections);

// What the reader did with an offer: searched the best (0) or an
// alternative (its position among the corrections), or dismissed it.
using OfferAnswer = std::optional<size_t>;

}  // namespace tarvik
