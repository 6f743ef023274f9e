// Starting other programs: never through a shell, never waited for.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

// Starts program (a path, or with searchPath a name looked up in PATH) with
// the given arguments, each passed as one argument. False when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                  bool searchPath = false);

// Starts a program the pages name in its Windows form ("lindora.exe"): first
// from the program folder (without and with ".exe"), then from PATH.
bool StartNamedProgram(const std::string& windowsName, const std::string& programFolder);

// Opens a URL or file with the desktop's default program (xdg-open).
bool OpenWithDesktop(const std::string& url);

// A program's command line as the program sees it: its arguments (without the
// program name) joined by single blanks.
std::string CommandLineOf(int argc, const char* const* argv);

}  // namespace tarvik
