// Adapting a query to the way the index was built: synonym groups, joined
// regulation codes.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

inline constexpr size_t kMaxExpandedQuery = 511;
inline constexpr size_t kMaxUnexpandedCopy = 255;
inline constexpr size_t kSynonymLineRead = 179;
inline constexpr size_t kMaxSynonymFields = 10;

// Replaces each word of the query that stands in a group of synonymFile by
// "(" + the group's fields joined by " ODER " + ")". Without the file the
// query is copied. The result holds at most 511 characters.
std::string ExpandSynonyms(std::string_view queryText,
                           const std::string& synonymFile = "synonym.dat");

// Joins regulation codes ("BGV A1" -> "BGV_A1", "VBG 100" -> "VBG_100") and
// turns "§ " into "PG", in place; the text never grows.
void NormalizeRegulationCodes(std::string& text);
// The same for in, appended to out (no longer than in).
void AppendJoiningRegulationCodes(std::string_view in, std::string& out);

// Whether a byte belongs to a word for the synonym expansion.
bool IsSynonymWordChar(unsigned char byte);

}  // namespace tarvik
