/*
 * Checks how a command line is split into the program's own options and the arguments left for the
 * page, and what the version, usage and missing-display texts say. The parsing tests go through
 * Parse, which puts the program name in front and passes kOwn as the program's own path. Where a
 * program folder has to exist, the test first creates it in a temporary folder, since a folder
 * that does not exist ends in Failed.
 */
#include "app/program_arguments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/temp_dir.h"
#include "shell/shell_texts.h"
#include "tarvik_version.h"

namespace tarvik {
namespace {

// Expected back unchanged as executablePath when no --program-dir is given. Nothing here creates
// this path, so plain parsing must not depend on its being there.
const std::string kOwn = "/opt/werk/programm/tarvik";

// The pointers in argv point into args and are valid until Parse returns. No null pointer closes
// the array, so the parser has to stop at argc.
ProgramArguments Parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"tarvik"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), kOwn);
}

TEST(ProgramArguments, OnlyLeadingOptionsAreTheProgramsAndTheRestStaysTheCommandLine) {
    testing::TempDir dir;
    // The space in the folder name shows that a path arriving as one argument is kept whole.
    const std::string work = dir.Path() + "Mein Werk/programm";
    std::filesystem::create_directories(work);
    struct Case {
        std::vector<std::string> args;
        ProgramAction action;
        std::string executable;
        std::vector<std::string> page;
    };
    // Options end at the first argument that is no known option: {"kap1.htm", "--help"} runs with
    // both as page arguments. A "--" ends them too and is itself dropped. An option without its
    // value is a UsageError, a folder that is not there is Failed.
    const Case cases[] = {
        {{}, ProgramAction::Run, kOwn, {}},
        {{"\"kap1.htm\""}, ProgramAction::Run, kOwn, {"\"kap1.htm\""}},
        {{"--help"}, ProgramAction::Help, kOwn, {}},
        {{"-h", "x"}, ProgramAction::Help, kOwn, {}},
        {{"--version"}, ProgramAction::Version, kOwn, {}},
        {{"kap1.htm", "--help"}, ProgramAction::Run, kOwn, {"kap1.htm", "--help"}},
        {{"--", "--version"}, ProgramAction::Run, kOwn, {"--version"}},
        {{"--other", "a"}, ProgramAction::Run, kOwn, {"--other", "a"}},
        {{"--program-dir", work, "a b", "c"}, ProgramAction::Run, work + "/tarvik", {"a b", "c"}},
        {{"--program-dir=" + work + "//"}, ProgramAction::Run, work + "/tarvik", {}},
        {{"--program-dir", work + "/../programm", "--", "-x"},
         ProgramAction::Run,
         work + "/tarvik",
         {"-x"}},
        {{"--program-dir"}, ProgramAction::UsageError, kOwn, {}},
        {{"--program-dir="}, ProgramAction::UsageError, kOwn, {}},
        {{"--program-dir", dir.Path() + "fehlt"}, ProgramAction::Failed, kOwn, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ProgramArguments parsed = Parse(c.args);
        EXPECT_EQ(parsed.action, c.action);
        // In the other rows executable and page are not compared, so {"-h", "x"} says nothing
        // about what becomes of "x".
        if (c.action != ProgramAction::Run) continue;
        EXPECT_EQ(parsed.executablePath, c.executable);
        EXPECT_EQ(parsed.pageArguments, c.page);
    }
    EXPECT_NE(Parse({"--program-dir", dir.Path() + "fehlt"}).error.find(dir.Path() + "fehlt"),
              std::string::npos);
}

TEST(ProgramArguments, AGivenProgramFolderGivesTheWorksFoldersAsItsOwnCopyWould) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "werk/programm");
    ProgramArguments parsed = Parse({"--program-dir", dir.Path() + "werk/programm/"});
    ASSERT_EQ(parsed.action, ProgramAction::Run);
    EXPECT_EQ(ProgramFolderOf(parsed.executablePath), dir.Path() + "werk/programm/");
    EXPECT_EQ(ContentRootOf(parsed.executablePath), dir.Path() + "werk/");
    // The slash at the end of the given folder is gone here, while ProgramFolderOf above returns
    // the folder with one.
    EXPECT_EQ(parsed.instanceArguments,
              (std::vector<std::string>{"--program-dir", dir.Path() + "werk/programm"}));
    EXPECT_TRUE(Parse({"kap1.htm"}).instanceArguments.empty());

    // A relative folder is taken from the working folder.
    const std::string here = std::filesystem::current_path().string();
    parsed = Parse({"--program-dir", "."});
    // In the root folder the name must come out as "/tarvik" and not "//tarvik", hence the empty
    // prefix.
    EXPECT_EQ(parsed.executablePath, (here == "/" ? "" : here) + "/tarvik");
}

TEST(ProgramArguments, VersionComesFromTheBuildAndTheAboutBoxShowsItsFirstTwoParts) {
    EXPECT_EQ(ProgramVersionText(), std::string("tarvik ") + TARVIK_VERSION + "\n");
    // rfind with position 0 tests for a prefix. The added dot keeps a short version 1.0 from
    // matching 1.05.
    EXPECT_EQ(std::string(TARVIK_VERSION).rfind(TARVIK_VERSION_SHORT ".", 0), 0u);
    EXPECT_STREQ(kAboutVersionText, "tarvik, Version 1.0");
    EXPECT_NE(ProgramUsageText().find("--program-dir DIR"), std::string::npos);
}

TEST(ProgramArguments, NoDisplayTextNamesWhatWasSet) {
    auto env = [](std::optional<std::string> x11,
                  std::optional<std::string> wayland) -> Environment {
        // Captures by copy, because the returned function outlives the parameters x11 and wayland.
        return [=](const std::string& name) -> std::optional<std::string> {
            if (name == "DISPLAY") return x11;
            if (name == "WAYLAND_DISPLAY") return wayland;
            return std::nullopt;
        };
    };
    EXPECT_EQ(NoDisplayText(env(std::nullopt, std::nullopt)),
              "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; the reader needs a "
              "graphical session");
    // A variable set to the empty string counts as not set.
    EXPECT_EQ(NoDisplayText(env("", "")), NoDisplayText(env(std::nullopt, std::nullopt)));
    EXPECT_EQ(NoDisplayText(env(":77", std::nullopt)),
              "cannot open the display (DISPLAY=:77); the reader needs a graphical session");
    EXPECT_EQ(NoDisplayText(env(":0", "wayland-0")),
              "cannot open the display (WAYLAND_DISPLAY=wayland-0, DISPLAY=:0); the reader "
              "needs a graphical session");
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(ProgramArguments, TheLibrarysOptions) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "werk/programm");
    const std::string work = dir.Path() + "werk/programm";
    ProgramArguments parsed = Parse({"--no-library", "--program-dir", work + "/", "--open-hit",
                                     "12/L\xC3\xA4rm", "kap1.htm"});
    ASSERT_EQ(parsed.action, ProgramAction::Run);
    EXPECT_TRUE(parsed.noLibrary);
    EXPECT_EQ(parsed.programDir, work);
    EXPECT_EQ(parsed.openHit, "12/L\xC3\xA4rm");
    EXPECT_EQ(parsed.pageArguments, std::vector<std::string>{"kap1.htm"});
    // A second instance is the work's as before.
    EXPECT_EQ(parsed.instanceArguments, (std::vector<std::string>{"--program-dir", work}));
    parsed = Parse({"--program-dir", work});
    EXPECT_FALSE(parsed.noLibrary);
    EXPECT_EQ(parsed.openHit, "");
    // An empty programDir means that the option was not given.
    EXPECT_EQ(Parse({}).programDir, "");
    EXPECT_EQ(Parse({"--open-hit"}).action, ProgramAction::UsageError);
}

}  // namespace
}  // namespace tarvik
