/*
 * Builds the texts of the correction offer from a list ordered best first.
 */
#include "searchui/correction_offer.h"

namespace tarvik {

CorrectionOffer MakeCorrectionOffer(const std::vector<std::string>& corrections) {
    CorrectionOffer offer;
    offer.caption = "Hinweis";
    // „ and “ in Windows-1252.
    offer.question =
        "Meinten Sie: \x84" + (corrections.empty() ? std::string() : corrections.front()) + "\x93?";
    offer.searchButton = "&Suchen";
    offer.alternativesLabel = "&Weitere Vorschl\xE4ge:";
    offer.cancelButton = "Abbrechen";
    // Starts at 1 because the question already holds entry 0; of seven corrections, entries 1 to 5
    // are listed and the last is dropped.
    for (size_t k = 1; k < corrections.size() && offer.alternatives.size() < kMaxAlternatives;
         ++k) {
        offer.alternatives.push_back(corrections[k]);
    }
    return offer;
}

}  // namespace tarvik
