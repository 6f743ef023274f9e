/*
 * Starts other programs in the background and joins a program's own arguments into one line.
 * StartNamedProgram and OpenWithDesktop only choose a name and leave the start to StartProgram,
 * which spawns the child and hands its process id to a detached thread.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/ascii.h"

extern char** environ;

namespace tarvik {

bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                  bool searchPath) {
    if (program.empty()) return false;
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of storage, so storage must be complete first and stay
    // untouched until the spawn.
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child starts with default signal handling, whatever the program set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A blocked signal mask would pass on to the child, so it is emptied; without the flags set
    // below, neither signal setting takes effect.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // Never waited for by the program; a small reaper keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool StartNamedProgram(const std::string& windowsName, const std::string& programFolder) {
    // Only plain names are taken, since a slash could lead out of the program folder.
    if (windowsName.empty() || windowsName.find('/') != std::string::npos) return false;
    std::string stem = windowsName;
    constexpr std::string_view kExe = ".exe";
    // "lindora.exe" becomes "lindora", while a bare ".exe" is longer than nothing only by its
    // ending and stays as it is.
    if (stem.size() > kExe.size() && EndsWithIgnoringAsciiCase(stem, kExe))
        stem.resize(stem.size() - kExe.size());
    for (const std::string& name : {stem, windowsName}) {
        std::string path = programFolder + name;
        // The first executable match settles the result; if its start fails, PATH is not tried.
        if (!programFolder.empty() && access(path.c_str(), X_OK) == 0)
            return StartProgram(path, {});
    }
    for (const std::string& name : {stem, windowsName})
        if (StartProgram(name, {}, true)) return true;
    return false;
}

bool OpenWithDesktop(const std::string& url) {
    return StartProgram("xdg-open", {url}, true);
}

std::string CommandLineOf(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        // Arguments are joined without quoting, so "a b" and "c" give the line "a b c".
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace tarvik
