// tarvik-serve: the works' pages and their search over HTTP.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "http_server.h"
#include "site.h"
#include "tool_cli.h"

namespace {

constexpr const char* kTool = "tarvik-serve";

constexpr const char* kUsage =
    "Usage: tarvik-serve [OPTION]... PROGRAM_DIR...\n"
    "\n"
    "Serves the pages of each work (PROGRAM_DIR/../daten) and its full-text search over\n"
    "HTTP: the start page at /, the search page at /suche, the search as JSON at\n"
    "/api/search?q=&bereich=&ganz=1&start=&count= and /api/suggest?prefix=&bereich=.\n"
    "Several works are served each under its folder's name, with a list at /.\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8080; [::1]:PORT for IPv6,\n"
    "                      0.0.0.0:PORT for the whole network; port 0: any free port)\n"
    "  --threads N         threads answering requests (default: one per processor)\n"
    "  --cache-mb N        memory for the hits of recent searches (default 64)\n"
    "  --quiet             no access log on stderr\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "Prints the address it listens on to stdout; ends cleanly on SIGTERM or SIGINT.\n"
    "Exit status: 0 after a signal, 1 when a work or the address cannot be used,\n"
    "2 on a usage error.\n";

// Splits the text into host and port and changes options only when both are accepted. Whether the
// host is an IP address is decided later, in HttpServer::Start.
bool ParseListen(const std::string& text, tarvik::serve::ServerOptions& options) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find("]:");
        if (close == std::string::npos) return false;
        // In "[::1]:8080" the bracket is found at 4, so the host is the 3 characters "::1" and the
        // port begins at 6.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // At most five digits keep atoi far from overflow; 65536 to 99999 are refused by the check
    // after it. Port 0 passes and lets the system choose.
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int n = std::atoi(port.c_str());
    if (n > 65535) return false;
    options.address = host;
    options.port = n;
    return true;
}

bool ParseCount(const char* text, unsigned low, unsigned high, unsigned& value) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    // Refuses text without a number, such as "", and text after it, such as "4x". A number too
    // large for strtoul comes back as its maximum, and "-1" wraps round to that same value, so
    // both fail against high.
    if (end == text || *end != '\0' || n < low || n > high) return false;
    value = static_cast<unsigned>(n);
    return true;
}

}  // namespace

int Serve(int argc, char** argv) {
    using namespace tarvik;
    serve::ServerOptions options;
    unsigned cacheMb = 64;
    // Starting at 256 keeps these values apart from every character getopt_long can return, such
    // as 'h', '?' and ':'.
    enum { kListen = 256, kThreads, kCache, kQuiet, kVersion };
    const option longOptions[] = {{"listen", required_argument, nullptr, kListen},
                                  {"threads", required_argument, nullptr, kThreads},
                                  {"cache-mb", required_argument, nullptr, kCache},
                                  {"quiet", no_argument, nullptr, kQuiet},
                                  {"help", no_argument, nullptr, 'h'},
                                  {"version", no_argument, nullptr, kVersion},
                                  {nullptr, 0, nullptr, 0}};
    // With this and the leading colon in the option string, getopt_long prints nothing itself and
    // returns ':' for a missing argument and '?' for an unknown option; the default case words the
    // message.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1) {
        switch (c) {
            case 'h':
                std::fputs(kUsage, stdout);
                return 0;
            case kVersion:
                tools::PrintVersion(kTool);
                return 0;
            case kListen:
                if (!ParseListen(optarg, options)) {
                    return tools::UsageError(kTool, std::string("not an ADDR:PORT: ") + optarg);
                }
                break;
            case kThreads:
                if (!ParseCount(optarg, 1, 1024, options.threads)) {
                    return tools::UsageError(kTool, "--threads takes 1 to 1024");
                }
                break;
            case kCache:
                if (!ParseCount(optarg, 0, 1 << 20, cacheMb)) {
                    return tools::UsageError(kTool, "--cache-mb takes 0 to 1048576");
                }
                break;
            case kQuiet:
                options.quiet = true;
                break;
            default:
                return tools::UsageError(kTool, tools::OptionProblem(c, argv, longOptions));
        }
    }
    // getopt_long has moved the options to the front, so the arguments from optind on are the
    // program folders.
    if (optind >= argc) return tools::UsageError(kTool, "no PROGRAM_DIR given");

    std::vector<std::unique_ptr<serve::Work>> works;
    // Every work is opened before the server listens; the first that fails ends the run, so no
    // partial set is served.
    for (int k = optind; k < argc; ++k) {
        std::string error;
        auto work = serve::Work::Open(argv[k], error);
        if (!work) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        works.push_back(std::move(work));
    }
    // Widened before the shift: the default 64 gives 67108864 bytes, while the largest value,
    // 1048576, would overflow 32 bits.
    serve::Site site(std::move(works), static_cast<size_t>(cacheMb) << 20);

    // Every thread the server starts inherits the blocked signals: only
    // sigwait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Has to come before Start, which creates the threads; sigwait also needs the signals blocked
    // in this thread.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // just fails.
    signal(SIGPIPE, SIG_IGN);
    // Each slow client holds a descriptor: take all the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Asks again, because the raise above may have been refused. 64 descriptors are held back from
    // the connections for other use: with a limit of 1024 the default 20000 connections become
    // 960, and with 128 or fewer descriptors the limit is 64.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < options.connectionLimit + 64) {
        options.connectionLimit =
            files.rlim_cur > 128 ? static_cast<unsigned>(files.rlim_cur - 64) : 64;
    }

    // Declared after site and so destroyed before it: the threads are gone before the Site they
    // call.
    serve::HttpServer server(site, options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    // Only an IPv6 address contains a colon, and in a URL it needs brackets. Port() gives the port
    // really bound, also when 0 was asked for.
    const bool v6 = options.address.find(':') != std::string::npos;
    std::printf("%s: listening on http://%s%s%s:%d/\n", kTool, v6 ? "[" : "",
                options.address.c_str(), v6 ? "]" : "", server.Port());
    // Into a pipe or file stdout is buffered in blocks, and the process now waits: without the
    // flush a reader would not see the address.
    std::fflush(stdout);
    int signal = 0;
    // Sleeps until SIGTERM or SIGINT is pending and takes it without a handler, so the shutdown
    // runs as ordinary code in this thread.
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}

int main(int argc, char** argv) {
    return tarvik::tools::GuardedMain(kTool, 1, [&] { return Serve(argc, argv); });
}
