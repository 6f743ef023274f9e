// Writes a deterministic German-like reference work for the benchmarks:
// CORPUS/daten/teilNNN/seiteNNNNN.htm (29999 pages by default, about 100 MB)
// and an empty CORPUS/programm/. Same arguments, same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/cp1252.h"

namespace {

namespace fs = std::filesystem;

// With 300 pages to a folder, the default run fills teil001 to teil099 and leaves teil100 one page
// short: the last index, 29998, gives 29998 / 300 + 1 = 100.
constexpr size_t kDefaultPages = 29999;
constexpr size_t kPagesPerFolder = 300;
constexpr size_t kVocabulary = 60000;
constexpr double kZipfExponent = 1.05;
constexpr uint64_t kDefaultSeed = 20261214;

// splitmix64: small, fast, and the same on every machine.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // The state advances by a fixed step and wraps at 64 bits, which is defined for unsigned
        // numbers. The lines below mix a copy, so the sequence depends on the seed alone.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be zero, because the remainder divides by it.
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result can be 0 but never 1, which Rank relies on.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }

  private:
    uint64_t state_;
};

// Words are Windows-1252 here; pages in UTF-8 are converted when written.
const char* const kCommon[] = {
    "der",
    "die",
    "und",
    "in",
    "den",
    "von",
    "zu",
    "das",
    "mit",
    "sich",
    "des",
    "auf",
    "f\xFCr",
    "ist",
    "im",
    "dem",
    "nicht",
    "ein",
    "eine",
    "als",
    "auch",
    "es",
    "an",
    "werden",
    "aus",
    "hat",
    "dass",
    "sie",
    "nach",
    "wird",
    "bei",
    "einer",
    "um",
    "am",
    "sind",
    "noch",
    "wie",
    "einem",
    "\xFC"
    "ber",
    "einen",
    "so",
    "zum",
    "haben",
    "nur",
    "oder",
    "aber",
    "vor",
    "zur",
    "bis",
    "mehr",
    "durch",
    "kann",
    "muss",
    "sollen",
    "wenn",
    "diese",
    "dieser",
    "sowie",
    "jedoch",
    "dabei",
    "daher",
    "gem\xE4\xDF",
    "unter",
    "zwischen",
    "gegen",
    "ohne",
    "innerhalb",
    "regelm\xE4\xDFig",
    "erforderlich",
    "geeignet",
};
// These carry their capital already, because MakeVocabulary adds them unchanged. Literals such as
// "Pr\xFC" "fung" are split because a hex escape swallows the hex digits that follow it, and f is
// one.
const char* const kNouns[] = {
    "Arbeit",
    "Schutz",
    "Sicherheit",
    "Gefahr",
    "L\xE4rm",
    "Ma\xDFnahme",
    "Betrieb",
    "Unternehmer",
    "Gesundheit",
    "Pr\xFC"
    "fung",
    "Unterweisung",
    "Beurteilung",
    "Vorschrift",
    "Stoff",
    "Anlage",
    "Maschine",
    "Ger\xE4t",
    "Leiter",
    "Geb\xE4ude",
    "Stra\xDF"
    "e",
    "Fl\xE4"
    "che",
    "Unfall",
    "Hilfe",
    "Brand",
    "Gef\xE4hrdung",
    "Beh\xF6rde",
    "Ausr\xFCstung",
    "Schulung",
    "Verordnung",
    "Regel",
    "Pflicht",
    "Einrichtung",
    "Fahrzeug",
    "Werkzeug",
    "Raum",
    "Licht",
    "Klima",
    "Luft",
    "Wasser",
    "Staub",
    "\xD6l",
    "Gas",
    "Druck",
    "Strom",
    "Spannung",
    "Last",
    "H\xF6he",
    "Absturz",
    "Weg",
};
const char* const kOnsets[] = {
    "b",    "br", "d",  "dr",  "f",  "fl", "fr", "g", "gr",  "h",    "k",    "kl",   "kr",
    "l",    "m",  "n",  "p",   "pf", "pl", "r",  "s", "sch", "schl", "schm", "schn", "schr",
    "schw", "sp", "st", "str", "t",  "tr", "w",  "z", "zw",  "qu",   "ph"};
// Repeated entries raise a vowel's share: "e" stands three times among 18 entries, so it comes up
// one time in six, "ei" one time in 18.
const char* const kNuclei[] = {"a",  "e",  "i",  "o", "u", "\xE4", "\xF6", "\xFC", "ei",
                               "au", "eu", "ie", "a", "e", "e",    "i",    "o",    "u"};
const char* const kCodas[] = {"",   "",   "n",  "r",    "l",  "s",  "t",  "ch", "ck", "ng",
                              "nd", "rt", "st", "\xDF", "tz", "ld", "rn", "ff", "mm", "ss"};
const char* const kSuffixes[] = {"ung", "heit",   "keit", "en",   "er",  "lich",
                                 "ig",  "schaft", "ten",  "isch", "nis", "tum"};
const char* const kCodes[] = {"BGV A1",  "BGV A3", "BGV A 1", "BGI 504", "VBG 100", "BGR 189",
                              "BGV D27", "\xA7 5", "\xA7 12", "\xA7 3a", "bgv a1",  "VBG 4"};

// In Windows-1252 a small letter lies 32 above its capital, for the three umlauts as for a to z:
// 0xE4 becomes 0xC4. Other first bytes, such as digits, stay as they are, and an empty string
// comes back empty.
std::string Capitalised(std::string w) {
    const auto b = static_cast<unsigned char>(w[0]);
    if (b >= 'a' && b <= 'z') w[0] = static_cast<char>(b - 32);
    if (b == 0xE4 || b == 0xF6 || b == 0xFC) w[0] = static_cast<char>(b - 32);
    return w;
}

// Needed for the second half of a compound: Word joins "Arbeit", "s" and "Schutz" into
// "Arbeitsschutz".
std::string Lowered(std::string w) {
    const auto b = static_cast<unsigned char>(w[0]);
    if (b >= 'A' && b <= 'Z') w[0] = static_cast<char>(b + 32);
    if (b == 0xC4 || b == 0xD6 || b == 0xDC) w[0] = static_cast<char>(b + 32);
    return w;
}

// The vectors run in parallel: index r means the same word in each, with rank 0 the most frequent.
struct Vocabulary {
    std::vector<std::string> words;  // by rank
    std::vector<bool> noun;
    std::vector<double> cumulative;  // Zipf
};

// Draws from the caller's generator before any page does, so a change in the number of draws here
// changes the pages too.
Vocabulary MakeVocabulary(Random& random) {
    Vocabulary v;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& w, bool noun) {
        // A repeated word is dropped before either vector grows, which keeps words and noun in
        // step. A capitalised and a small form count as two words.
        if (seen.insert(w).second) {
            v.words.push_back(w);
            v.noun.push_back(noun);
        }
    };
    // The order of adding sets the rank, so the function words become the most frequent, then the
    // listed nouns, then the invented words.
    for (const char* w : kCommon) add(w, false);
    for (const char* w : kNouns) add(w, true);
    // Counts accepted words rather than attempts; a duplicate just costs another round.
    while (v.words.size() < kVocabulary) {
        std::string w;
        const size_t syllables = 1 + random.Below(3);
        for (size_t s = 0; s < syllables; ++s) {
            w += kOnsets[random.Below(std::size(kOnsets))];
            w += kNuclei[random.Below(std::size(kNuclei))];
            w += kCodas[random.Below(std::size(kCodas))];
        }
        if (random.Chance(0.4)) w += kSuffixes[random.Below(std::size(kSuffixes))];
        const bool noun = random.Chance(0.55);
        add(noun ? Capitalised(w) : w, noun);
    }
    double sum = 0;
    for (size_t r = 0; r < v.words.size(); ++r) {
        sum += 1.0 / std::pow(static_cast<double>(r + 1), kZipfExponent);
        v.cumulative.push_back(sum);
    }
    // The last entry becomes exactly 1, so a number below 1 always finds its place in the list.
    for (double& c : v.cumulative) c /= sum;
    return v;
}

// Holds references to the vocabulary and the generator, so both must outlive it. The methods share
// that one generator, which makes the order of their calls part of the output.
class PageWriter {
  public:
    PageWriter(const Vocabulary& v, Random& random) : v_(v), random_(random) {}

    size_t Rank() {
        const double u = random_.Unit();
        // Finds the first entry not below u. If the list were 0.5, 0.8, 1.0, a u of 0.6 would give
        // rank 1.
        return static_cast<size_t>(std::lower_bound(v_.cumulative.begin(), v_.cumulative.end(), u) -
                                   v_.cumulative.begin());
    }
    // Draws again until a noun turns up, which keeps the nouns' frequencies relative to each
    // other. It ends because kNouns is always in the vocabulary.
    size_t NounRank() {
        for (;;) {
            const size_t r = Rank();
            if (v_.noun[r]) return r;
        }
    }
    std::string Noun() { return v_.words[NounRank()]; }

    // A word of running text: mostly single words, some compounds and codes.
    std::string Word() {
        // One draw picks the kind of word: 7% compounds, 0.5% codes, 0.3% numbers, and the
        // remaining 92.2% single words by rank.
        const double u = random_.Unit();
        if (u < 0.07) {
            std::string first = Noun();
            if (random_.Chance(0.3)) first += 's';
            if (random_.Chance(0.1)) return first + "-" + Noun();
            return first + Lowered(Noun());
        }
        if (u < 0.075) return kCodes[random_.Below(std::size(kCodes))];
        if (u < 0.078) return std::to_string(random_.Below(2000));
        return v_.words[Rank()];
    }

    std::string Sentence(size_t words) {
        std::string s;
        for (size_t i = 0; i < words; ++i) {
            std::string w = Word();
            if (i == 0) w = Capitalised(w);
            if (!s.empty()) s += ' ';
            // One draw covers both kinds of markup: below 0.03 is bold, from there to 0.045
            // emphasis, so a word never gets both.
            const double u = random_.Unit();
            if (u < 0.03) {
                s += "<b>" + w + "</b>";
            } else if (u < 0.045) {
                s += "<em>" + w + "</em>";
            } else {
                s += w;
            }
            // The comma goes outside the markup. The last word gets none, since the full stop
            // follows it.
            if (i + 1 < words && random_.Chance(0.06)) s += ',';
        }
        return s + '.';
    }

    std::string Heading(size_t words) {
        std::string h = Noun();
        for (size_t i = 1; i < words; ++i)
            h += ' ' + (random_.Chance(0.5) ? Noun() : v_.words[Rank()]);
        return h;
    }

    std::string Page(bool utf8) {
        std::string title = Heading(1 + random_.Below(3));
        // Half of the titles get a second part after a comma, 40% one after a dash, and the last
        // 10% stay as they are.
        const double form = random_.Unit();
        if (form < 0.5) {
            title += ", " + Heading(1 + random_.Below(2));
        } else if (form < 0.9) {
            title += " - " + Heading(1 + random_.Below(2));
        }
        std::string body;
        body += "<h1>" + Heading(2) + "</h1>\n";
        // Gives 2 to 5 sections; the draws below give each 1 to 3 paragraphs of 2 to 5 sentences
        // with 7 to 18 words.
        const size_t sections = 2 + random_.Below(4);
        for (size_t s = 0; s < sections; ++s) {
            const char* tag = random_.Chance(0.8) ? "h2" : "h3";
            body +=
                std::string("<") + tag + ">" + Heading(1 + random_.Below(3)) + "</" + tag + ">\n";
            const size_t paragraphs = 1 + random_.Below(3);
            for (size_t p = 0; p < paragraphs; ++p) {
                body += "<p>";
                const size_t sentences = 2 + random_.Below(4);
                for (size_t k = 0; k < sentences; ++k) {
                    if (k > 0) body += ' ';
                    body += Sentence(7 + random_.Below(12));
                }
                body += "</p>\n";
            }
        }
        std::string page = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"";
        page += utf8 ? "utf-8" : "windows-1252";
        page += "\">\n<title>" + title + "</title>\n";
        if (random_.Chance(0.2))
            page += "<meta name=\"keywords\" content=\"" + Noun() + ", " + Noun() + "\">\n";
        page += "<link rel=\"stylesheet\" href=\"../skript/werk.css\">\n</head>\n<body>\n" + body +
                "<p class=\"fuss\"><a href=\"#_suchen\">Suchen</a></p>\n</body>\n</html>\n";
        // The page is converted in one go at the end, so no piece is converted twice, and the
        // charset named in its head matches the bytes returned.
        return utf8 ? tarvik::Cp1252ToUtf8(page) : page;
    }

  private:
    const Vocabulary& v_;
    Random& random_;
};

int Usage() {
    std::fprintf(stderr, "Usage: tarvik-make-corpus [--pages N] [--seed S] CORPUS_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    size_t pages = kDefaultPages;
    uint64_t seed = kDefaultSeed;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and ends in Usage, as does a
        // second directory.
        if (arg == "--pages" && i + 1 < argc) {
            pages = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    // Vocabulary and pages use one sequence in turn. With the same seed, a run with fewer pages
    // therefore writes the same first pages as a longer one.
    Random random(seed);
    const Vocabulary vocabulary = MakeVocabulary(random);
    PageWriter writer(vocabulary, random);
    std::error_code ec;
    fs::create_directories(fs::path(out) / "programm", ec);
    size_t bytes = 0;
    for (size_t n = 0; n < pages; ++n) {
        char folder[32], file[32];
        // Folders and pages are numbered from 1: n = 299 gives teil001/seite00300.htm, n = 300
        // gives teil002/seite00301.htm.
        std::snprintf(folder, sizeof folder, "teil%03zu", n / kPagesPerFolder + 1);
        std::snprintf(file, sizeof file, "seite%05zu.htm", n + 1);
        const fs::path dir = fs::path(out) / "daten" / folder;
        // Runs at the first page of each folder. The error code is not looked at here; a missing
        // folder shows when the page cannot be written.
        if (n % kPagesPerFolder == 0) fs::create_directories(dir, ec);
        const std::string page = writer.Page(random.Chance(0.1));
        std::ofstream f(dir / file, std::ios::binary);
        f.write(page.data(), static_cast<std::streamsize>(page.size()));
        if (!f) {
            std::fprintf(stderr, "tarvik-make-corpus: cannot write %s\n", (dir / file).c_str());
            return 1;
        }
        bytes += page.size();
    }
    std::printf("tarvik-make-corpus: %zu pages, %.1f MB under %s/daten\n", pages, bytes / 1e6,
                out.c_str());
    return 0;
}
