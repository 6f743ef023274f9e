// The one convention of the command-line tools' options: getopt_long with
// --help and --version, "--" ends the options, a usage error names the
// problem on stderr and exits 2; failures of the work itself exit 1.
#pragma once

#include <getopt.h>

#include <cstdio>
#include <string>

#include "tarvik_version.h"

namespace tarvik::tools {

inline constexpr int kExitUsage = 2;

inline int UsageError(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", tool, message.c_str(),
                 tool);
    return kExitUsage;
}

inline void PrintVersion(const char* tool) {
    std::printf("%s %s\n", tool, TARVIK_VERSION);
}

// The message for what getopt_long returned as '?' or ':' (opterr is off).
inline std::string OptionProblem(int result, char** argv, const option* options) {
    const std::string given = optind > 0 ? argv[optind - 1] : "";
    if (given.rfind("--", 0) != 0) {
        const std::string letter(1, static_cast<char>(optopt));
        return result == ':' ? "option -" + letter + " needs a value" : "unknown option -" + letter;
    }
    const std::string name = given.substr(2, given.find('=') - 2);
    for (const option* o = options; o->name != nullptr; ++o) {
        if (name != o->name) continue;
        if (result == ':') return "option --" + name + " needs a value";
        if (o->has_arg == no_argument) return "option --" + name + " takes no value";
    }
    return "unknown or ambiguous option " + given;
}

}  // namespace tarvik::tools
