/*
 * Starts real programs and judges them by the files they create, because the return value tells
 * whether the start worked and not what the program did.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

// Polls 500 times with 10 ms between, about 5 seconds, since the program may still be running when
// the start call has returned.
bool AppearsSoon(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Process, PassesEachArgumentWhole) {
    testing::TempDir dir;
    // Blanks, quotes and shell syntax arrive as one argument: no shell in between.
    std::string name = dir.Path() + "a b \"c\"; touch x";
    ASSERT_TRUE(StartProgram("/usr/bin/touch", {name}));
    EXPECT_TRUE(AppearsSoon(name));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "x"));
    EXPECT_FALSE(std::filesystem::exists("x"));
    ASSERT_TRUE(StartProgram("touch", {dir.Path() + "by-path"}, true));
    EXPECT_TRUE(AppearsSoon(dir.Path() + "by-path"));
}

TEST(Process, ReportsProgramsThatCannotStart) {
    EXPECT_FALSE(StartProgram("/nonexistent/program", {}));
    EXPECT_FALSE(StartProgram("tarvik-no-such-program", {}, true));
    EXPECT_FALSE(StartProgram("", {}));
    EXPECT_FALSE(StartNamedProgram("tarvik-no-such-program.exe", "/nonexistent/"));
    EXPECT_FALSE(StartNamedProgram("../escape.exe", "/tmp/"));
}

TEST(Process, StartsNamedProgramsFromTheProgramFolderFirst) {
    testing::TempDir dir;
    std::string marker = dir.Path() + "started";
    // $0 is the path the script was started by, so the marker file lands beside the script and
    // shows which file ran.
    std::string script = dir.Write("lindora", "#!/bin/sh\n/usr/bin/touch \"$0.ran\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The .EXE ending is dropped whatever its case, so "lindora.EXE" starts "lindora".
    ASSERT_TRUE(StartNamedProgram("lindora.EXE", dir.Path()));
    EXPECT_TRUE(AppearsSoon(script + ".ran"));
}

TEST(Process, CommandLineJoinsArguments) {
    const char* argv[] = {"tarvik", "\"kap1.htm\"", "b c"};
    // The program name is left out, the rest is joined with single blanks, and quotes stay.
    EXPECT_EQ(CommandLineOf(3, argv), "\"kap1.htm\" b c");
    EXPECT_EQ(CommandLineOf(1, argv), "");
}

}  // namespace
}  // namespace tarvik
