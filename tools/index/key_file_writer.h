// Writing key lines ("KEY=v,v,...") and the bucket directory that points into them;
// the files' grammar is in search/index_format.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output_files.h"
#include "search/index_format.h"

namespace tarvik::index {

void AppendLe32(std::string& out, uint32_t v);

// A bucket directory being filled as the lines of its data file are written.
struct Directory {
    std::vector<int32_t> first = std::vector<int32_t>(kBucketCount, -1);
    bool tooLarge = false;  // an offset passed what the directory can hold

    void Note(int bucket, uint64_t offset);
    std::string Bytes() const;
};

// Writes the lines of one key, continued on further lines with the same key
// when a line would pass the limit. postings are document << 8 | class bits,
// ascending by document.
class KeyLineWriter {
  public:
    KeyLineWriter(OutFile& file, Directory& directory);
    void Write(std::string_view key, const uint32_t* postings, size_t count);

  private:
    void Emit(int bucket, char* line, size_t used);

    OutFile& file_;
    Directory& directory_;
};

}  // namespace tarvik::index
