// Search keys: the normalised form under which the key indexes store words.
#pragma once

#include <string>

namespace tarvik {

// A-Z and Ä Ö Ü to lower case; every other byte unchanged (ß has no upper case here).
void LowerTerm(std::string& text);

// Rewrites a lowered text into its search key: upper case, umlauts and ß
// plain, Ph/Qu/Ou/ss/fff/ttt shortened, tags passed through. Never grows.
void MakeSearchKey(std::string& text);

// Lowered, then made a key: the key a query term is looked up under.
std::string SearchKeyOf(std::string term);

}  // namespace tarvik
