// Any bytes as a page for the index builder: the text and words it takes
// keep their limits, and the key order stays a strict order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "index_builder.h"
#include "key_order.h"
#include "page_text.h"
#include "word_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvik;
    using namespace tarvik::index;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PageText page = ExtractPageText(bytes);
    for (char c : page.text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 && !IsClassMark(b)) std::abort();
    }
    for (char c : page.title) {
        if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    const PreparedPage prepared = PreparePage("seite.htm", page, "seite");
    if (prepared.titleLine.size() > kMaxTitleLineBytes) std::abort();
    std::string_view previous;
    for (const PreparedPage::Word& w : prepared.entries) {
        const std::string_view word = std::string_view(prepared.words).substr(w.offset, w.length);
        if (word.empty() || word.size() > kMaxWordBytes || w.classes == 0 || w.count == 0)
            std::abort();
        if (!IsWordByte(static_cast<unsigned char>(word.front())) ||
            !IsWordByte(static_cast<unsigned char>(word.back())))
            std::abort();
        // Antisymmetric and consistent with equality.
        const int c = CompareKeys(previous, word);
        if (c != -CompareKeys(word, previous) || (c == 0) != (previous == word)) std::abort();
        previous = word;
    }
    return 0;
}
