// The boolean query parser: a row of operands joined by UND, ODER, NICHT (or
// nothing, meaning UND), evaluated strictly from left to right, and the three
// set operations on posting lists.
#pragma once

#include <string>

#include "platform/ascii.h"
#include "search/search_state.h"
#include "search/term_lookup.h"

namespace tarvik {

inline constexpr size_t kMaxAndPostings = 23999;
inline constexpr size_t kMaxOrPostings = 23940;

enum OperatorCode { kOpNone = 0, kOpAnd = 1, kOpOr = 2, kOpNot = 3 };

// Every posting of both sides for the documents that occur in both.
void MergeAnd(PostingList& left, const PostingList& right);
// Union by whole posting values.
void MergeOr(PostingList& left, const PostingList& right);
// Removes from left the postings whose whole value stands in right.
void MergeNot(PostingList& left, const PostingList& right);

class QueryParser {
  public:
    // buffer: the query buffer; terms are cut out of it in place.
    QueryParser(LookupContext& context, std::string buffer)
        : context_(context), buffer_(std::move(buffer)) {}

    PostingList EvaluateQuery();
    // Reads one operand into list; true when the query or group ends after it.
    bool ReadOperand(PostingList& list);
    int ReadOperator();

  private:
    unsigned char At(size_t i) const { return ByteAt(buffer_, i); }
    LookupContext& context_;
    std::string buffer_;
    size_t cursor_ = 0;
};

}  // namespace tarvik
