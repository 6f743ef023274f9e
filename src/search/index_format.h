// The index files of a work as the builder writes them and the search reads
// them: names, limits, occurrence classes, hit kinds and the search's result
// codes. Every number of the format is written here once, and its grammar:
//
//   All text is Windows-1252; every line ends with CR LF. Numbers of the
//   directories are little-endian, 4 bytes each.
//
//   phon0.dat, fts.dat   key lines in the collation's order (CompareKeys:
//     by ranks, a key that begins another first)
//     key-line = KEY "=" value *("," value) CRLF
//     value    = HEX                   ; upper case, no leading zeros:
//                                      ; document * 8 + occurrence class
//     phon0 holds the search key of each whole word, fts every proper suffix
//     of at least 3 bytes of each key. A key's values ascend by document; a
//     key whose values pass kMaxKeyLineBytes goes on on further lines with
//     the same key.
//   words.dat            word-line = WORD "=" DECIMAL CRLF
//     each word as most often written, with the number of documents holding
//     it, in the order of CompareKeys of the words; lines longer than
//     kMaxWordLineBytes are left out.
//   phon0.idx, fts.idx, words.idx   bucket directory: kBucketCount int32,
//     entry BucketNumber(first two bytes of the key) = the offset of the
//     bucket's first line in the .dat file, or -1 for none (words.idx takes
//     the first two bytes through FoldLetter). A bucket's lines end where the
//     next bucket's begin.
//   dateien.idx          one uint32 per document: document n's record at
//     entry n - 1, an offset into dateien.dat.
//   dateien.dat          record = PATH CRLF TITLE CRLF
//     PATH relative to daten with backslashes (at most kMaxPathLineChars),
//     TITLE "Title, Section" or "Title - Section" or a title alone
//     (SplitTitleLine), at most kMaxTitleLineBytes.
//
// Readers: index_records (directories, values, title lines), term_lookup
// (key lines), suggestions (word lines); writer: tools/index/key_file_writer
// and index_builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvik {

// Paths relative to the program folder: the small directories lie in its
// folder "index", the large data files beside the pages.
inline constexpr const char* kProgramIndexFolder = "index";
inline constexpr const char* kPagesFolder = "../daten";
inline constexpr const char* kPagesIndexFolder = "../daten/index";
inline constexpr const char* kWordsIdx = "index/words.idx";
inline constexpr const char* kWordsDat = "../daten/index/words.dat";
inline constexpr const char* kPhon0Idx = "index/phon0.idx";
inline constexpr const char* kPhon0Dat = "../daten/index/phon0.dat";
inline constexpr const char* kFtsIdx = "index/fts.idx";
inline constexpr const char* kFtsDat = "../daten/index/fts.dat";
inline constexpr const char* kDocumentIdx = "index/dateien.idx";
inline constexpr const char* kDocumentDat = "index/dateien.dat";
inline constexpr const char* kSynonymFile = "synonym.dat";
inline constexpr const char* kStopWordFile = "SPERRWT.DAT";

// Bucket directories: one little-endian int32 per bucket of two key letters.
inline constexpr int kBucketColumns = 32;  // bucket = row * 32 + column
inline constexpr int kBucketCount = kBucketColumns * kBucketColumns;
inline constexpr size_t kBucketEntryBytes = 4;
// The document directory: one little-endian uint32 offset per document.
inline constexpr size_t kDocumentEntryBytes = 4;

// Lines. A reader takes at most the "read" count of bytes per line; the
// builder writes lines (line end included) that fit.
inline constexpr size_t kKeyLineRead = 179999;  // a line buffer of 180000 bytes
inline constexpr size_t kMaxKeyLineBytes = 179999;
inline constexpr size_t kWordLineRead = 179;
inline constexpr size_t kMaxWordLineBytes = 179;
inline constexpr size_t kPathLineRead = 255;
inline constexpr size_t kMaxPathLineChars = 253;
inline constexpr size_t kTitleLineRead = 139;
inline constexpr size_t kMaxTitleLineBytes = 137;
inline constexpr size_t kStopWordLineRead = 39;
inline constexpr size_t kLineEndBytes = 2;  // CR LF
static_assert(kMaxKeyLineBytes <= kKeyLineRead);
static_assert(kMaxWordLineBytes <= kWordLineRead);
static_assert(kMaxPathLineChars + kLineEndBytes <= kPathLineRead);
static_assert(kMaxTitleLineBytes + kLineEndBytes <= kTitleLineRead);

// Documents: the readers keep at most this many offsets of the directory, and
// a directory that fills them all is reported as too large.
inline constexpr size_t kDocumentTableSize = 30000;
inline constexpr size_t kMaxPages = kDocumentTableSize - 1;
static_assert(kMaxPages < kDocumentTableSize);

// A value of a key line is document number * 8 + occurrence class.
inline constexpr int kClassesPerDocument = 8;
inline constexpr uint8_t kClassBody = 0;
inline constexpr uint8_t kClassEmphasis =
    1;  // <b>, <strong>, <em>, <i>, <u>, <mark>, <h4>-<h6>, keywords
inline constexpr uint8_t kClassTitle = 5;
inline constexpr uint8_t kClassHeading1 = 6;
inline constexpr uint8_t kClassHeading23 = 7;
// Classes from this one on count as title or heading.
inline constexpr uint8_t kFirstHeadingClass = 5;
static_assert(kClassTitle >= kFirstHeadingClass && kClassEmphasis < kFirstHeadingClass);
static_assert(kClassHeading23 < kClassesPerDocument);

// Hit kinds of a posting (document number * 8 + hit kind), by index and match.
inline constexpr int kHitKindsPerDocument = kClassesPerDocument;
inline constexpr int kHitFtsText = 0;        // fts, class 0 to 4
inline constexpr int kHitPhon0Longer = 1;    // phon0, the key a proper beginning, class 0 to 4
inline constexpr int kHitPhon0Equal = 2;     // phon0, equal key, class 0
inline constexpr int kHitPhon0Marked = 3;    // phon0, equal key, class 1 to 4
inline constexpr int kHeadingHitOffset = 4;  // added for classes 5 to 7
inline constexpr int kHitFtsHeading = kHitFtsText + kHeadingHitOffset;
inline constexpr int kHitPhon0LongerHeading = kHitPhon0Longer + kHeadingHitOffset;
inline constexpr int kHitPhon0EqualHeading = kHitPhon0Marked + kHeadingHitOffset;
static_assert(kHitPhon0EqualHeading == 7 && kHitPhon0LongerHeading == 5);

// Result codes of the search.
inline constexpr int kSearchOk = 0;
inline constexpr int kSearchNoMemory = -1;
inline constexpr int kNoDocumentFile = 10;
inline constexpr int kNoDocumentDirectory = 11;
inline constexpr int kNoKeyDirectory = 12;
inline constexpr int kNoKeyData = 13;

// The files whose absence ends a search with that code, relative to the
// program folder; none for another code.
inline std::vector<const char*> FilesOfResultCode(int code) {
    switch (code) {
        case kNoDocumentFile:
            return {kDocumentDat};
        case kNoDocumentDirectory:
            return {kDocumentIdx};
        case kNoKeyDirectory:
            return {kPhon0Idx, kFtsIdx};
        case kNoKeyData:
            return {kPhon0Dat, kFtsDat};
        default:
            return {};
    }
}

}  // namespace tarvik
