// Any query text against a small, well-formed index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ports/dialogs.h"
#include "search/query_preparation.h"
#include "search/ranking.h"

namespace {

// Stands in for the person: whatever is asked, the answer is Ok.
class QuietDialogs : public tarvik::Dialogs {
  public:
    tarvik::Answer ShowMessage(const tarvik::Message&) override { return tarvik::Answer::Ok; }
};

const std::string& Folder() {
    // The index is the same for every input, so it is built on the first call and reused.
    static const std::string dir = [] {
        const std::string d = tarvik::fuzz::MakeProgramFolder();
        using tarvik::fuzz::WriteFile;
        // The lines must be sorted, as the directory keeps just the first position for a bucket.
        // LARM and LARMSCHUTZ share the bucket of "LA", which gets 10, the length of the first
        // line with its CRLF.
        tarvik::fuzz::WriteKeyIndex(d, "phon0",
                                    {"BGV_A1=8", "LARM=8,15", "LARMSCHUTZ=10", "PG5=18"});
        tarvik::fuzz::WriteKeyIndex(d, "fts", {"ARM=8", "SCHUTZ=10,1F"});
        WriteFile(d + "index/dateien.dat",
                  "a\\x.htm\r\nL\xE4rm, Teil\r\nb.htm\r\nB - C\r\nc.htm\r\nC\r\n");
        const uint32_t offsets[] = {0, 24, 39};
        WriteFile(d + "index/dateien.idx", std::string(reinterpret_cast<const char*>(offsets), 12));
        WriteFile(d + "synonym.dat", "L\xE4rm=Krach=Schall\r\n");
        WriteFile(d + "SPERRWT.DAT", "und\r\nder\r\n");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietDialogs dialogs;
    tarvik::SearchState state;
    // An odd first byte gives 1, an even one or an empty input gives 2; "a" (97) gives 1. The byte
    // stays part of the query.
    state.wholeWords = size > 0 && (data[0] & 1) ? 1 : 2;
    tarvik::SearchEngine engine(dialogs, state, Folder());
    const std::string query(reinterpret_cast<const char*>(data), size);
    state.queryText = query.substr(0, tarvik::kMaxTypedQuery);
    state.expandedQuery = tarvik::ExpandSynonyms(query.substr(0, 255), Folder() + "synonym.dat");
    // With "x;teil" the filter is "teil", while the query is still the whole text.
    state.areaFilter = size > 2 && data[1] == ';' ? query.substr(2, 20) : "";
    engine.RunSearch();
    return 0;
}
