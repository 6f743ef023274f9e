/*
 * Tests what happens before the first page is shown: reading the ini file beside the program,
 * choosing the user's ini path, building the start location and writing the browser emulation
 * value. Each test works in a temporary folder, with an environment function in place of the real
 * one. LoadSettings and PrepareStartLocation both fill a ShellState but do not need each other;
 * the location tests set framesMode directly and never load an ini file. Loading also changes the
 * working directory of the whole process, which the fixture puts back.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using testing::TempDir;

class Startup : public ::testing::Test {
  protected:
    // The members below build their paths from this one, so it has to be declared first.
    TempDir dir;
    std::string exe = dir.Path() + "Werk/programm/tarvik";
    std::string config = dir.Path() + "home/.config";
    // Only HOME has a value. All other variables count as unset, which is why config is expected
    // under home/.config.
    Environment env = [this](const std::string& name) -> std::optional<std::string> {
        if (name == "HOME") return dir.Path() + "home";
        return std::nullopt;
    };
    std::string oldCwd = std::filesystem::current_path().string();

    void SetUp() override { std::filesystem::create_directories(dir.Path() + "Werk/programm"); }
    // Without this the next test would start inside the temporary folder of the one before.
    void TearDown() override { std::filesystem::current_path(oldCwd); }

    ShellState Load(const std::string& ini) {
        dir.Write("Werk/programm/tarvik.ini", ini);
        ShellState state;
        LoadSettings(state, exe, env);
        return state;
    }
};

TEST_F(Startup, WithoutIniFileEverythingIsDefault) {
    ShellState state;
    LoadSettings(state, exe, env);
    EXPECT_EQ(state.programFolder, dir.Path() + "Werk/programm/");
    EXPECT_EQ(state.programIniPath, dir.Path() + "Werk/programm/tarvik.ini");
    // Loading moves the process into the program folder. The slash is added because current_path
    // gives none at the end.
    EXPECT_EQ(std::filesystem::current_path().string() + "/", state.programFolder);
    EXPECT_TRUE(state.settings.ToolbarVisible());
    EXPECT_FALSE(state.settings.HasMenuFile());
    EXPECT_TRUE(state.settings.StatusBarVisible());
    EXPECT_EQ(state.settings.framesMode, 1);
    EXPECT_EQ(state.settings.defaultExtension, ".txt");
    // A fresh account without a configuration folder still gets its company folder.
    EXPECT_EQ(state.userIniPath, config + "/Velmora/tarvik.ini");
    EXPECT_TRUE(std::filesystem::is_directory(config + "/Velmora"));
    EXPECT_FALSE(std::filesystem::exists(state.userIniPath));
    EXPECT_EQ(state.contentFrameName, "content");
}

TEST_F(Startup, WithoutAHomeNothingIsCreatedAtTheRoot) {
    ShellState state;
    // The machine may have such a folder already, so the test compares before and after instead of
    // expecting it to be absent.
    bool existed = std::filesystem::exists("/Velmora");
    LoadSettings(state, exe, [](const std::string&) { return std::optional<std::string>(); });
    EXPECT_EQ(state.userIniPath, "/Velmora/tarvik.ini");
    EXPECT_EQ(std::filesystem::exists("/Velmora"), existed);
}

TEST_F(Startup, ReadsEveryKeyWithItsCut) {
    // The section name in small letters, blanks around the equals sign, quotes and CRLF line ends
    // are all accepted. The two long values are cut, not refused: of 45 letters 39 remain, and
    // nothing is added in place of the missing extension.
    ShellState s = Load(
        "[optionen]\r\nSymbolleiste = 0\r\nMenu=\"menue.txt\"\r\nshow_status=0\r\nframes=0\r\n"
        "IniName=" +
        std::string(45, 'b') + "\r\ndefault_extension=.formulardaten-lang\r\n");
    EXPECT_FALSE(s.settings.ToolbarVisible());
    EXPECT_EQ(s.settings.menuSetting, "menue.txt");
    EXPECT_FALSE(s.settings.StatusBarVisible());
    EXPECT_EQ(s.settings.framesMode, 0);
    EXPECT_EQ(s.userIniPath, config + "/Velmora/" + std::string(39, 'b'));
    EXPECT_EQ(s.settings.defaultExtension, ".formulardaten-");  // 15 characters
}

// The value must be a bare file name. A slash or backslash anywhere, "." or "..", or nothing
// between the quotes leads back to the default name with a message on stderr.
TEST_F(Startup, IniNameNamesAFileInsideTheUserFolderOnly) {
    const std::string folder = config + "/Velmora/";
    const struct {
        std::string value;
        std::string file;  // in the user folder
    } cases[] = {
        {"eigene.ini", "eigene.ini"}, {"\"quorvel.ini\"", "quorvel.ini"},
        {"..x.ini", "..x.ini"},  // a plain name that merely starts with dots
        {"../x.ini", "tarvik.ini"},   {"../../escaped.ini", "tarvik.ini"},
        {"a/b.ini", "tarvik.ini"},    {"a\\b.ini", "tarvik.ini"},
        {"..\\x.ini", "tarvik.ini"},  {"/etc/x.ini", "tarvik.ini"},
        {"..", "tarvik.ini"},         {".", "tarvik.ini"},
        {"\"\"", "tarvik.ini"},  // empty once the quotes are gone
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const ShellState s = Load("[Optionen]\nIniName=" + c.value + "\n");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.userIniPath, folder + c.file) << c.value;
        // No row asks for the default name itself, so getting it means the value was refused.
        if (c.file == "tarvik.ini") {
            // One line naming the work's file and the value refused.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.value << ": " << err;
            EXPECT_NE(err.find(dir.Path() + "Werk/programm/tarvik.ini: IniName"), std::string::npos)
                << err;
        } else {
            EXPECT_EQ(err, "") << c.value;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(config + "/escaped.ini"));
}

// Each setting has its own rule for values that are neither 0 nor 1. An empty toolbar, status or
// frames value keeps the default, but an empty Menu counts as a menu file. The toolbar goes off
// for 0815 although that number is not zero, and stays on for a word. For status and frames a word
// counts as 0, so abc hides the status bar and gives frames mode 0.
TEST_F(Startup, OddValues) {
    struct Case {
        const char* ini;
        bool toolbar;
        bool menuFile;
        bool status;
        int frames;
    };
    const Case cases[] = {
        {"[Optionen]\nSymbolleiste=\n", true, false, true, 1},
        {"[Optionen]\nSymbolleiste=0815\n", false, false, true, 1},
        {"[Optionen]\nSymbolleiste=nein\n", true, false, true, 1},
        {"[Optionen]\nMenu=\n", true, true, true, 1},  // empty is not "0"
        {"[Optionen]\nMenu=00\n", true, true, true, 1},
        {"[Optionen]\nshow_status=abc\nframes=abc\n", true, false, false, 0},
        {"[Optionen]\nshow_status=\nframes=\n", true, false, true, 1},
        {"[Optionen]\nframes=2\n", true, false, true, 2},
        {"[Andere]\nframes=0\n", true, false, true, 1},
        {"\xFF\xFE[\0O\0", true, false, true, 1},
    };
    for (const Case& c : cases) {
        ShellState s = Load(c.ini);
        EXPECT_EQ(s.settings.ToolbarVisible(), c.toolbar) << c.ini;
        EXPECT_EQ(s.settings.HasMenuFile(), c.menuFile) << c.ini;
        EXPECT_EQ(s.settings.StatusBarVisible(), c.status) << c.ini;
        EXPECT_EQ(s.settings.framesMode, c.frames) << c.ini;
    }
}

TEST_F(Startup, StartLocation) {
    struct Case {
        int frames;
        const char* commandLine;
        const char* expectedTail;
        const char* frameName;
    };
    // Mode 0 starts the plain page and clears the frame name; 1 and 7 both start the frameset. The
    // command line is appended as it stands, without escaping, and an empty one leaves out the
    // query altogether.
    const Case cases[] = {
        {1, "", "daten/index_tvk.html", "content"},
        {1, "\"kap1.htm\"", "daten/index_tvk.html?cmdline=\"kap1.htm\"", "content"},
        {0, "a b", "daten/index.htm?cmdline=a b", ""},
        {7, "%20#x", "daten/index_tvk.html?cmdline=%20#x", "content"},
    };
    for (const Case& c : cases) {
        ShellState state;
        state.settings.framesMode = c.frames;
        EXPECT_EQ(PrepareStartLocation(state, exe, c.commandLine),
                  dir.Path() + "Werk/" + c.expectedTail);
        // The content root is the folder above the program's: Werk/ for Werk/programm/tarvik.
        EXPECT_EQ(state.contentRoot, dir.Path() + "Werk/");
        EXPECT_EQ(state.contentFrameName, c.frameName);
    }
}

TEST_F(Startup, StartLocationIsCutAndRootMayBeEmpty) {
    ShellState state;
    std::string location = PrepareStartLocation(state, exe, std::string(400, 'x'));
    // The limit applies to the part after the content root, so a deep installation folder does not
    // shorten the command line.
    EXPECT_EQ(location.size(), state.contentRoot.size() + kStartUrlTailMax);
    ShellState root;
    // There is no folder above this program's, so the root is empty and the location stays
    // relative.
    EXPECT_EQ(PrepareStartLocation(root, "/tarvik", ""), "daten/index_tvk.html");
    EXPECT_EQ(root.contentRoot, "");
}

TEST_F(Startup, BrowserEmulationIsWrittenAtEveryStart) {
    RegistryStore store = RegistryStore::ForUser(env);
    ASSERT_TRUE(WriteBrowserEmulation(store));
    EXPECT_EQ(store.GetValue(kBrowserEmulationKey, "tarvik.exe"), "9000");
    // Removing the value shows that the second write really happens and is not skipped as already
    // done.
    ASSERT_TRUE(store.DeleteValue(kBrowserEmulationKey, "tarvik.exe"));
    ASSERT_TRUE(WriteBrowserEmulation(store));
    EXPECT_EQ(store.GetValue(kBrowserEmulationKey, "tarvik.exe"), "9000");
}

}  // namespace
}  // namespace tarvik
