// The one convention of the command-line tools' options: getopt_long with
// --help and --version, "--" ends the options, a usage error names the
// problem on stderr and exits 2; failures of the work itself exit 1.
#pragma once

#include <getopt.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <system_error>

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

namespace guard {
inline const char* tool = "";
inline int failureStatus = 1;
inline std::atomic<bool> ending{false};

[[noreturn]] inline void OnTerminate() {
    // Two threads may fail at once: the first one says why.
    if (ending.exchange(true)) {
        for (;;) ::pause();
    }
    try {
        if (const std::exception_ptr thrown = std::current_exception())
            std::rethrow_exception(thrown);
        std::fprintf(stderr, "%s: stopped by an internal error\n", tool);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory; stopped\n", tool);
    } catch (const std::system_error& e) {
        // Mostly a thread that cannot be started for want of memory.
        std::fprintf(stderr, "%s: stopped: %s (memory or the number of processes is exhausted)\n",
                     tool, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: stopped by an internal error: %s\n", tool, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an internal error\n", tool);
    }
    std::fflush(nullptr);
    std::_Exit(failureStatus);
}
}  // namespace guard

// Runs a tool's main: an exception that would end it, on any of its threads
// (memory that runs out included), ends it with one line on stderr and
// failureStatus instead of an abort. Nothing catches it on its way: the
// stack is never unwound past threads that are still running, and the
// handler sees the exception itself.
template <class Main>
int GuardedMain(const char* tool, int failureStatus, Main&& main) {
    guard::tool = tool;
    guard::failureStatus = failureStatus;
    std::set_terminate(guard::OnTerminate);
    return main();
}

}  // namespace tarvik::tools
