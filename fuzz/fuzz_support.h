// A program folder in a temporary directory for the fuzz targets.
#pragma once

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "search/collation.h"

namespace tarvik::fuzz {

// The folders live as long as the process and are removed when it ends.
inline std::string MakeProgramFolder() {
    static std::deque<testing::TempDir> folders;
    const std::string root = folders.emplace_back().Path();
    std::filesystem::create_directories(root + "programm/index");
    std::filesystem::create_directories(root + "daten/index");
    return root + "programm/";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Key lines (sorted) with CRLF and their bucket directory.
inline void WriteKeyIndex(const std::string& folder, const std::string& name,
                          const std::vector<std::string>& lines) {
    std::string data;
    std::vector<int32_t> dir(kBucketCount, -1);
    for (const std::string& l : lines) {
        const int bucket = BucketNumberOf(l.substr(0, l.find('=')).substr(0, 2));
        if (dir[bucket] == -1) dir[bucket] = static_cast<int32_t>(data.size());
        data += l + "\r\n";
    }
    WriteFile(folder + "../daten/index/" + name + ".dat", data);
    WriteFile(folder + "index/" + name + ".idx",
              std::string(reinterpret_cast<const char*>(dir.data()), dir.size() * 4));
}

}  // namespace tarvik::fuzz
