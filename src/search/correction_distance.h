// How far a typed word lies from a word of the work: a weighted edit
// distance that knows what Germans mistype, on a form of both words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// Costs are counted in quarters of an ordinary edit.
inline constexpr int kEditCost = 4;

// The weighted distance of two correction forms: insertions, deletions,
// replacements and swaps of neighbours, cheaper where the mistake is a common
// one (a missing "h", doubled or single letters, a Fugen-s, tz/z, ck/k, dt/tt,
// ie/ei, neighbouring keys of a German keyboard, similar sounds).
int CorrectionDistance(std::string_view typedForm, std::string_view wordForm);

// The form in which words are compared: upper case, the umlauts as their
// vowels, ß as s. Unlike the search key it keeps ph, qu, ou and double s, so
// that a typo next to them costs what it costs elsewhere.
std::string CorrectionForm(std::string_view word);

inline constexpr int kCheap = 2;   // a mistake Germans make all the time
inline constexpr int kLikely = 3;  // a neighbouring key, another vowel, an e or n at a joint
// Shorter forms are too ambiguous to correct.
inline constexpr size_t kMinCorrected = 3;

// The costs of leaving out each letter of a typed form (index from 1).
std::vector<int> DeleteCosts(std::string_view typedForm);

// One row of the distance table: the word's letter c (after before, at
// position j from 1) against every beginning of the typed form q, from the
// row above (and the one above that, for swaps). Walking both texts from
// their ends (reverse), the letter that follows in the other text is the one
// before, and a word's start is not known: the costs are then never higher
// than those of the forward walk.
void NextRow(std::string_view q, const std::vector<int>& del, const int* above, const int* twoAbove,
             unsigned char c, unsigned char before, size_t j, int* row, bool reverse);

// Latin-1 case, for the stemmer and the operator words.
unsigned char LowerByte(unsigned char c);
unsigned char UpperByte(unsigned char c);

}  // namespace tarvik
