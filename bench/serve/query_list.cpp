// Prints the query classes of the search benchmark for a corpus, one line
// each: class, the query for tarvik (UTF-8, percent-encoded for a URL) and the
// same query for a peer's search (its lower-case FTS form, percent-encoded).
// Usage: tarvik-bench-queries CORPUS_DIR
#include <cstdio>
#include <string>

#include "../query_classes.h"

namespace {

std::string Encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        out += plain ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvik-bench-queries CORPUS_DIR\n");
        return 2;
    }
    const std::string corpus = argv[1];
    const auto words = tarvik::bench::ReadWords(corpus + "/daten/index/words.dat");
    if (words.empty()) {
        std::fprintf(stderr, "tarvik-bench-queries: no words in %s/daten/index/words.dat\n",
                     corpus.c_str());
        return 1;
    }
    for (const auto& q : tarvik::bench::MakeQueries(words)) {
        std::printf("%s\t%s\t%s\n", q.name.c_str(), Encode(tarvik::Cp1252ToUtf8(q.tarvik)).c_str(),
                    Encode(q.fts5).c_str());
    }
    return 0;
}
