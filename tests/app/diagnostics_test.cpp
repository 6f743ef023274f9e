/*
 * Captures standard error around the calls and compares the whole text, so an extra line fails
 * just as a missing one does. The first test feeds the two report functions directly; the others
 * go through LoadSettings and WriteBrowserEmulation, with an environment whose XDG_CONFIG_HOME
 * points into a temporary folder. A capture has to be started before the calls it covers and
 * fetched before the next one starts.
 */
#include "platform/diagnostics.h"

#include <gtest/gtest.h>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "platform/registry.h"
#include "shell/startup.h"

namespace tarvik {
namespace {

TEST(Diagnostics, OneLinePerReportInUtf8) {
    ::testing::internal::CaptureStderr();
    // The single byte E4 comes out as the two bytes C3 A4, the inner line feed becomes a space and
    // the trailing CR LF is dropped, so one report stays on one line.
    ReportDiagnostic("Datei \xE4.htm\nfehlt\r\n");
    ReportDiagnosticUtf8("zweite Zeile");
    // An empty text still gives a line, without a space after the colon.
    ReportDiagnosticUtf8("");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarvik: Datei \xC3\xA4.htm fehlt\n"
              "tarvik: zweite Zeile\n"
              "tarvik:\n");
}

TEST(Diagnostics, AProgramFolderThatCannotBeEnteredIsNamedAndTheDefaultsStillApply) {
    testing::TempDir dir;
    const std::string config = dir.Path() + "config";
    Environment env = testing::ConfigHomeOnly(config);
    ShellState state;
    ::testing::internal::CaptureStderr();
    // The folder part of this program path does not exist. LoadSettings reports that and goes on,
    // which the checks of framesMode and userIniPath below confirm.
    LoadSettings(state, dir.Path() + "fehlt/programm/tarvik", env);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tarvik: cannot make " + dir.Path() +
                       "fehlt/programm/ the working folder: No such file or directory\n");
    EXPECT_EQ(state.settings.framesMode, 1);
    EXPECT_EQ(state.userIniPath, config + "/Velmora/tarvik.ini");
}

TEST(Diagnostics, AUserFolderOrEmulationValueThatCannotBeWrittenIsNamed) {
    testing::TempDir dir;
    // A file where the configuration folder should be: nothing can be made below it.
    const std::string config = dir.Write("config", "no folder");
    Environment env = testing::ConfigHomeOnly(config);
    ShellState state;
    ::testing::internal::CaptureStderr();
    LoadSettings(state, "tarvik", env);  // no folder: the working folder stays
    // Uses the same env as LoadSettings, so the one blocked folder yields both lines, in call
    // order.
    RegistryStore registry = RegistryStore::ForUser(env);
    EXPECT_FALSE(WriteBrowserEmulation(registry));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarvik: cannot make the folder " + config +
                  "/Velmora; bookmarks cannot be kept\n"
                  "tarvik: cannot write the browser emulation value to " +
                  registry.FilePath() + "\n");

    // Where they can be written nothing is said.
    testing::TempDir good;
    const std::string goodConfig = good.Path() + "config";
    Environment goodEnv = [goodConfig](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return goodConfig;
        return std::nullopt;
    };
    ::testing::internal::CaptureStderr();
    LoadSettings(state, "tarvik", goodEnv);
    RegistryStore goodRegistry = RegistryStore::ForUser(goodEnv);
    EXPECT_TRUE(WriteBrowserEmulation(goodRegistry));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tarvik
