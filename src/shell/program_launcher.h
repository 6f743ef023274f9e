// How the shell starts other programs: a seam over the process functions, so
// that what would be started can be checked without starting it.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // program with each of args as one argument; never through a shell, never waited for.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
    // A program the pages name in its Windows form ("lindora.exe"): the program folder, then PATH.
    virtual bool StartNamed(const std::string& windowsName, const std::string& programFolder) = 0;
    // A URL with the desktop's default program, as one argument.
    virtual bool OpenWithDesktop(const std::string& url) = 0;
};

// The launcher of the running program (platform/process). Texts arrive as
// Windows-1252 and leave as UTF-8.
class SystemLauncher : public ProgramLauncher {
  public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
    bool StartNamed(const std::string& windowsName, const std::string& programFolder) override;
    bool OpenWithDesktop(const std::string& url) override;
};

}  // namespace tarvik
