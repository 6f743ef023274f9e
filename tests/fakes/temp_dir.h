// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tarvik::testing {

// Owns a uniquely named folder from construction to destruction and offers helpers to write and
// read raw bytes in files.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of pattern,
        // which afterwards holds the real name.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder under " +
                                     std::filesystem::temp_directory_path().string());
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken rights from the folder, which would stop the removal. The error
        // code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/".
    std::string Path() const { return path_ + "/"; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        // Flushing here brings a write error to light, which the stream's destructor would
        // swallow.
        if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
        return p.string();
    }
    // A missing file gives "" just like an empty one; where that matters, a test must check
    // existence as well.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string path_;
};

}  // namespace tarvik::testing
