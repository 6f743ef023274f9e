/*
 * Turns the command line into a ProgramArguments value and builds the texts for the terminal.
 * Parsing prints nothing and never exits: it reports through action and error, and the caller acts
 * on them. A given program folder is checked here and rewritten as an absolute path, from which
 * the executable path and the options for a second instance are derived. The text functions keep
 * no state and only return strings.
 */
#include "app/program_arguments.h"

#include <filesystem>
#include <string_view>

#include "tarvik_version.h"

namespace tarvik {
namespace {

constexpr std::string_view kProgramDirOption = "--program-dir";
constexpr std::string_view kNoLibraryOption = "--no-library";
constexpr std::string_view kOpenHitOption = "--open-hit";

}  // namespace

// Reads options from left to right and returns at the first help, version or error, leaving later
// arguments unread. Action stays Run otherwise.
ProgramArguments ParseProgramArguments(int argc, const char* const* argv,
                                       const std::string& ownExecutable) {
    ProgramArguments result;
    result.executablePath = ownExecutable;
    int i = 1;
    // Only leading options are the program's; the first other argument (or
    // "--") starts the start page's command line.
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the two spellings of --program-dir get past the branches below with this set; the
        // other options continue, break or return.
        std::string dir;
        if (arg == "--help" || arg == "-h") {
            result.action = ProgramAction::Help;
            return result;
        } else if (arg == "--version") {
            result.action = ProgramAction::Version;
            return result;
        } else if (arg == "--") {
            // Steps over the "--" itself, so the start page does not receive it.
            ++i;
            break;
        } else if (arg == kNoLibraryOption) {
            result.noLibrary = true;
            continue;
        } else if (arg == kOpenHitOption) {
            // Checked before ++i below, which would otherwise step past the last argument.
            if (i + 1 >= argc) {
                result.action = ProgramAction::UsageError;
                result.error = "option --open-hit needs a value";
                return result;
            }
            // The value is taken as it stands, even if it begins with dashes; its form is not
            // checked here.
            result.openHit = argv[++i];
            continue;
        } else if (arg == kProgramDirOption) {
            if (i + 1 >= argc) {
                result.action = ProgramAction::UsageError;
                result.error = "option --program-dir needs a value";
                return result;
            }
            dir = argv[++i];
        } else if (arg.substr(0, kProgramDirOption.size() + 1) == "--program-dir=") {
            // The prefix with its "=" is 14 characters, so "--program-dir=/w" yields "/w" and
            // "--program-dir=" yields an empty value, refused below.
            dir = arg.substr(kProgramDirOption.size() + 1);
        } else {
            // Leaves i on this argument, which becomes the first one for the start page.
            break;
        }
        if (dir.empty()) {
            result.action = ProgramAction::UsageError;
            result.error = "option --program-dir needs a value";
            return result;
        }
        std::error_code ec;
        // With an error code the test does not throw: a missing or unreachable path counts as no
        // folder.
        if (!std::filesystem::is_directory(dir, ec)) {
            result.action = ProgramAction::Failed;
            result.error = "program folder " + dir + " is not a folder";
            return result;
        }
        // The start-up takes the program folder and the content root from the
        // executable's path: a name inside the given folder stands for it.
        std::filesystem::path folder = std::filesystem::absolute(dir, ec).lexically_normal();
        // Normalising keeps a trailing slash, so it is cut off next; a lone "/" stays.
        std::string text = folder.string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        // Started in /w, "x/../prog/" gives "/w/prog/tarvik". For the root the text is dropped
        // first, giving "/tarvik" and not "//tarvik". No file of that name has to exist.
        result.executablePath = (text == "/" ? "" : text) + "/tarvik";
        result.programDir = text;
        // Assigned, not appended: when the option is repeated, the last folder wins. The absolute
        // path holds whatever directory the second instance starts in.
        result.instanceArguments = {std::string(kProgramDirOption), text};
    }
    // For "--no-library -- --help x" the page gets "--help" and "x".
    for (; i < argc; ++i) result.pageArguments.emplace_back(argv[i]);
    return result;
}

std::string ProgramUsageText() {
    return "Usage: tarvik [--program-dir DIR] [--no-library] [--] [ARGUMENT...]\n"
           "       tarvik --help | --version\n"
           "\n"
           "Shows a reference work: its program folder (tarvik.ini, index/) is the folder\n"
           "of this executable, or DIR; its pages lie in daten/ beside the program folder.\n"
           "The ARGUMENTs, joined by blanks, are handed to the start page as ?cmdline=.\n"
           "Without a work (no DIR, and no work around this executable) it shows the\n"
           "library: the works kept in ~/.local/share/Velmora/bibliothek.\n"
           "\n"
           "  --program-dir DIR  show the work whose program folder is DIR; it joins the\n"
           "                     library\n"
           "  --no-library       the work of --program-dir does not join the library\n"
           "  --open-hit DOC/QUERY  open document DOC of the work's index, the QUERY\n"
           "                     highlighted (as the search across works does)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "What the program ignores or cannot do is written to stderr, one line each.\n"
           "Exit status: 0 closed normally, 1 no display or no such folder, 2 wrong usage.\n";
}

std::string ProgramVersionText() {
    return std::string("tarvik ") + TARVIK_VERSION + "\n";
}

// A variable that is set but empty counts as unset, and an empty env counts as having no
// variables.
std::string NoDisplayText(const Environment& env) {
    auto value = [&](const char* name) {
        auto v = env ? env(name) : std::nullopt;
        return v ? *v : std::string();
    };
    const std::string x11 = value("DISPLAY");
    const std::string wayland = value("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; the reader needs a "
               "graphical session";
    std::string names;
    if (!wayland.empty()) names = "WAYLAND_DISPLAY=" + wayland;
    // With both set the list reads "WAYLAND_DISPLAY=wayland-0, DISPLAY=:0"; the comma appears only
    // after a first name.
    if (!x11.empty()) names += (names.empty() ? "" : ", ") + ("DISPLAY=" + x11);
    return "cannot open the display (" + names + "); the reader needs a graphical session";
}

}  // namespace tarvik
