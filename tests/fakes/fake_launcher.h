// A ProgramLauncher that records what would be started.
#pragma once

#include <string>
#include <vector>

#include "shell/program_launcher.h"

namespace tarvik::testing {

// Starts nothing: the calls are stored in three lists, and the test sets one shared result that
// they all return. A call is recorded before it returns, so attempts that report failure are
// listed too.
class FakeLauncher : public ProgramLauncher {
  public:
    struct Started {
        std::string program;
        std::vector<std::string> args;
        bool operator==(const Started&) const = default;
    };
    std::vector<Started> started;        // Start and StartNamed (args empty, program the name)
    std::vector<std::string> opened;     // OpenWithDesktop
    std::vector<std::string> documents;  // OpenDocument
    bool result = true;

    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        started.push_back({program, args});
        return result;
    }
    // Folder and name are joined without a separator: "/opt/" and "a.exe" give "/opt/a.exe", but
    // "/opt" would give "/opta.exe".
    bool StartNamed(const std::string& windowsName, const std::string& programFolder) override {
        started.push_back({programFolder + windowsName, {}});
        return result;
    }
    bool OpenWithDesktop(const std::string& url) override {
        opened.push_back(url);
        return result;
    }
    bool OpenDocument(const std::string& path) override {
        documents.push_back(path);
        return result;
    }
};

}  // namespace tarvik::testing
