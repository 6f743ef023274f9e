// The program's own command-line options. Everything after them is the start
// page's command line, exactly as before.
#pragma once

#include <string>
#include <vector>

#include "platform/paths.h"

namespace tarvik {

enum class ProgramAction {
    Run,
    Help,        // print the usage text, exit 0
    Version,     // print the version, exit 0
    UsageError,  // print the error and the usage text, exit 2
    Failed,      // print the error, exit 1
};

struct ProgramArguments {
    ProgramAction action = ProgramAction::Run;
    // Where the start-up finds the program folder: the process's own
    // executable, or a name inside the folder given with --program-dir.
    std::string executablePath;
    // The options a second instance needs to open the same work.
    std::vector<std::string> instanceArguments;
    // The program folder given with --program-dir ("" without one).
    std::string programDir;
    // --no-library: the work given does not join the library.
    bool noLibrary = false;
    // --open-hit DOC/QUERY: the page of that hit is opened once the start page is shown.
    std::string openHit;
    // The arguments handed on to the start page.
    std::vector<std::string> pageArguments;
    std::string error;  // UTF-8, for UsageError and Failed
};

// argv[0] is the program name; ownExecutable the running executable's path.
ProgramArguments ParseProgramArguments(int argc, const char* const* argv,
                                       const std::string& ownExecutable);

// UTF-8 texts for the terminal.
std::string ProgramUsageText();
std::string ProgramVersionText();
// Why the program cannot show a window, from the display variables it saw.
std::string NoDisplayText(const Environment& env);

}  // namespace tarvik
