// Small helpers for the index builder tests: a throw-away reference work on
// disk and readers of the files the builder writes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/temp_dir.h"
#include "ports/dialogs.h"

namespace tarvik::index::test {

namespace fs = std::filesystem;

// content root with programm/ and daten/; removed at the end of the test.
class TempWork {
  public:
    TempWork() : root_(fs::path(dir_.Path()).parent_path()) {
        fs::create_directories(root_ / "programm");
        fs::create_directories(root_ / "daten");
    }
    std::string Root() const { return root_.string(); }
    std::string ProgramDir() const { return (root_ / "programm").string() + "/"; }
    std::string Daten(const std::string& relative) const {
        return (root_ / "daten" / relative).string();
    }

    void Page(const std::string& relative, std::string_view bytes) const {
        Write(Daten(relative), bytes);
    }

    static void Write(const std::string& path, std::string_view bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Read(const std::string& relativeToRoot) const {
        return ReadFile((root_ / relativeToRoot).string());
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    ::tarvik::testing::TempDir dir_;  // removed with everything in it
    fs::path root_;
};

struct Line {
    std::string text;  // without CRLF
    size_t offset;
};

// Splits a file into CRLF lines; every line must end with CRLF.
inline std::vector<Line> CrlfLines(const std::string& data, bool& allCrlf) {
    std::vector<Line> lines;
    allCrlf = true;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t lf = data.find('\n', pos);
        if (lf == std::string::npos || lf == pos || data[lf - 1] != '\r') {
            allCrlf = false;
            if (lf == std::string::npos) break;
        }
        const size_t end = (lf > pos && data[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back({data.substr(pos, end - pos), pos});
        pos = lf + 1;
    }
    return lines;
}

inline std::vector<int32_t> Directory(const std::string& data) {
    std::vector<int32_t> entries;
    for (size_t i = 0; i + 4 <= data.size(); i += 4) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(data[i + k]);
        entries.push_back(static_cast<int32_t>(v));
    }
    return entries;
}

class SilentDialogs : public Dialogs {
  public:
    Answer ShowMessage(const Message& m) override {
        messages.push_back(m.text);
        return Answer::Ok;
    }
    std::vector<std::string> messages;
};

}  // namespace tarvik::index::test
