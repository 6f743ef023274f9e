// Any bytes as a library file: read, written back, read again to the same
// works; and the first line of a suggestion list of each of two works.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/cross_search.h"
#include "library/library_file.h"
#include "search/suggestions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tarvik::Library library = tarvik::ParseLibrary(bytes);
    const tarvik::Library again = tarvik::ParseLibrary(tarvik::LibraryBytes(library));
    if (again.works != library.works || again.unread != library.unread) std::abort();
    // The same bytes as the lines of two suggestion lists.
    const size_t half = bytes.size() / 2;
    std::vector<std::vector<std::string>> lists(2);
    for (size_t k = 0; k < 2; ++k) {
        const std::string part = k == 0 ? bytes.substr(0, half) : bytes.substr(half);
        size_t from = 0;
        for (size_t nl; (nl = part.find('\n', from)) != std::string::npos; from = nl + 1)
            lists[k].push_back(part.substr(from, nl - from));
    }
    if (tarvik::MergeSuggestions(lists).size() > tarvik::kMaxSuggestions) std::abort();
    return 0;
}
