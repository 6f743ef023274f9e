// Writes small index files into a fresh program folder for a test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fakes/temp_dir.h"
#include "search/collation.h"

namespace tarvik::testing {

// Paths are relative to programm/ inside the temporary folder. The .dat files of key indexes go to
// its sibling daten/index, while their directories and the document files go to programm/index.
class IndexFixture {
  public:
    IndexFixture() : programDir_(dir_.Path() + "programm/") {
        std::filesystem::create_directories(programDir_ + "index");
        std::filesystem::create_directories(dir_.Path() + "daten/index");
    }

    const std::string& ProgramDir() const { return programDir_; }

    // Binary mode keeps CRLF and the directory bytes unchanged, so the offsets computed here match
    // the file. An existing file is replaced.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::ofstream f(programDir_ + relative, std::ios::binary | std::ios::trunc);
        f << bytes;
    }
    void Remove(const std::string& relative) const {
        std::filesystem::remove(programDir_ + relative);
    }

    // Key or word lines in the given (sorted) order, each ended with CRLF, and
    // their bucket directory.
    void KeyIndex(const std::string& name, const std::vector<std::string>& lines,
                  bool foldForWords = false) const {
        std::string data;
        std::vector<int32_t> dir(kBucketCount, -1);
        for (const std::string& l : lines) {
            // Read as unsigned char, so bytes from 80 up stay positive. A '=' in second place
            // counts as no letter: "A=8" goes to bucket 32.
            const unsigned char a = l.size() > 0 ? l[0] : 0, b = l.size() > 1 ? l[1] : 0;
            const int bucket = foldForWords
                                   ? BucketNumber(FoldLetter(a), FoldLetter(b == '=' ? 0 : b))
                                   : BucketNumber(a, b == '=' ? 0 : b);
            // Only the first line of a bucket sets its offset, taken before the line is appended.
            // This is why the lines must arrive sorted; buckets without a line keep -1.
            if (dir[bucket] == -1) dir[bucket] = static_cast<int32_t>(data.size());
            data += l + "\r\n";
        }
        Write("../daten/index/" + name + ".dat", data);
        Write("index/" + name + ".idx", Directory(dir));
    }

    // Writes four bytes per entry, lowest first, whatever the machine's byte order: 258 becomes 02
    // 01 00 00, and -1 becomes FF FF FF FF.
    static std::string Directory(const std::vector<int32_t>& entries) {
        std::string bytes;
        for (int32_t v : entries) {
            const uint32_t u = static_cast<uint32_t>(v);
            for (int k = 0; k < 4; ++k) bytes += static_cast<char>((u >> (8 * k)) & 0xFF);
        }
        return bytes;
    }

    // Documents 1..n: path line and title line each.
    void Documents(const std::vector<std::pair<std::string, std::string>>& docs) const {
        std::string dat;
        std::vector<int32_t> offsets;
        for (const auto& [path, title] : docs) {
            // Entry n - 1 holds the offset of document n. With path "a" and title "B" the first
            // document takes 6 bytes, so the second starts at 6.
            offsets.push_back(static_cast<int32_t>(dat.size()));
            dat += path + "\r\n" + title + "\r\n";
        }
        Write("index/dateien.dat", dat);
        Write("index/dateien.idx", Directory(offsets));
    }

  private:
    // Must be declared before programDir_, which the constructor builds from its path.
    TempDir dir_;  // removed with everything in it
    std::string programDir_;
};

}  // namespace tarvik::testing
