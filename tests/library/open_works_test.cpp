/*
 * Exercises how separate instances of a work find and call each other: a request is turned into
 * text and back, an instance registers under the runtime folder, and a sender leaves a request and
 * raises SIGUSR1. The middle test forks a real second process, since being open is tied to a
 * living process and its pid. The last test puts the library page on top, which either starts a
 * work or hands the request to the instance already registered.
 */
#include "library/open_works.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../search/recording_dialogs.h"
#include "fakes/temp_dir.h"
#include "library/library_page.h"

namespace tarvik {
namespace {

using testing::TempDir;

// Answers only XDG_RUNTIME_DIR, so registrations stay inside the test's own folder and every other
// variable reads as unset.
Environment RuntimeIn(const std::string& folder) {
    return [folder](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_RUNTIME_DIR") return folder;
        return std::nullopt;
    };
}

TEST(OpenWorks, RequestsTravelAsTheirArgument) {
    // The text may hold a slash itself: "29999/a/b" has to split at the first one, giving 29999
    // and "a/b".
    for (const WorkRequest& request :
         {WorkRequest{12, "L\xC3\xA4rm ODER Krach"}, WorkRequest{1, ""}, WorkRequest{29999, "a/b"}})
        EXPECT_EQ(ParseWorkRequest(WorkRequestArgument(request)), request);
    for (const char* wrong : {"", "/x", "0/x", "x/y", "12", "1234567890/x", "-1/x"})
        EXPECT_FALSE(ParseWorkRequest(wrong)) << wrong;
}

TEST(OpenWorks, AnInstanceIsOpenWhileItHoldsItsLockAndTakesTheRequestsSentToIt) {
    TempDir dir;
    const Environment env = RuntimeIn(dir.Path() + "run");
    std::filesystem::create_directories(dir.Path() + "run");
    const std::string work = "/w/a/programm/";
    EXPECT_FALSE(OpenInstanceOf(env, work));
    EXPECT_FALSE(SendWorkRequest(env, work, {}));

    // One pipe per direction, made before the fork so that both processes inherit them: ready byte
    // and answers go up, the byte that ends the child goes down.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The instance: registered, answering one request per signal.
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        // Blocked before registering: a signal that arrives ahead of sigwait then stays pending,
        // where its default action would end the child.
        sigprocmask(SIG_BLOCK, &usr1, nullptr);
        // Spelled differently from the parent's "/w/a/programm/", yet both must lead to the same
        // registration.
        auto registration = OpenWorkRegistration::Register(env, "/w/a/./programm");
        char ready = registration ? 'r' : 'x';
        if (write(toParent[1], &ready, 1) != 1) _exit(2);
        for (int i = 0; i < 2; ++i) {
            int signal = 0;
            sigwait(&usr1, &signal);
            const auto request = registration->TakeRequest();
            const std::string answer = request ? WorkRequestArgument(*request) + "\n" : "none\n";
            if (write(toParent[1], answer.data(), answer.size()) < 0) _exit(2);
        }
        char done;
        if (read(toChild[0], &done, 1) != 1) _exit(2);
        // Skips the registration's destructor, so the checks after waitpid cover an instance that
        // simply ended.
        _exit(0);
    }
    char ready = 0;
    ASSERT_EQ(read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
    EXPECT_EQ(OpenInstanceOf(env, work), child);
    // A second instance of the same work does not register; another work is not open.
    EXPECT_FALSE(OpenWorkRegistration::Register(env, work));
    EXPECT_FALSE(OpenInstanceOf(env, "/w/b/programm/"));

    auto answer = [&] {
        std::string text;
        char c = 0;
        while (read(toParent[0], &c, 1) == 1 && c != '\n') text += c;
        return text;
    };
    ASSERT_TRUE(SendWorkRequest(env, work, {7, "L\xC3\xA4rm"}));
    // Each answer is read before the next request goes out, because a second SIGUSR1 raised while
    // one is pending would merge with it and leave the child waiting.
    EXPECT_EQ(answer(), "7/L\xC3\xA4rm");
    ASSERT_TRUE(SendWorkRequest(env, work, {}));  // only to the front
    EXPECT_EQ(answer(), "0/");
    const char done = 'd';
    ASSERT_EQ(write(toChild[1], &done, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Gone: not open any more, and a new instance registers.
    EXPECT_FALSE(OpenInstanceOf(env, work));
    EXPECT_TRUE(OpenWorkRegistration::Register(env, work));
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

    // A folder open to others is not used.
    ::chmod((dir.Path() + "run/tarvik").c_str(), 0777);
    // Searching from position 0 tests for a prefix only: npos means the folder lies outside the
    // test's directory.
    EXPECT_EQ(OpenWorksFolder(env).rfind(dir.Path(), 0), std::string::npos);
}

TEST(LibraryPage, OpensAWorkOnceAndAtAHitAndRefusesAFolderThatIsNoWork) {
    TempDir dir;
    const Environment env = RuntimeIn(dir.Path() + "run");
    std::filesystem::create_directories(dir.Path() + "run");
    for (const char* file :
         {"w/daten/index_tvk.html", "w/programm/index/dateien.idx", "w/programm/index/dateien.dat",
          "w/programm/index/phon0.idx", "w/daten/index/phon0.dat"})
        dir.Write(file, "x");
    dir.Write("w/programm/tarvik.ini", "[Werk]\nKennung=w\nTitel=Werk W\n");
    const std::string library = dir.Path() + "bibliothek";
    testing::RecordingDialogs dialogs;
    std::vector<std::vector<std::string>> started;
    LibraryPage page(dialogs, {library, env, [&](const std::vector<std::string>& args) {
                                   started.push_back(args);
                                   return true;
                               }});
    EXPECT_FALSE(page.Add(dir.Path() + "leer"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].find("nicht lesbar"), std::string::npos);
    EXPECT_TRUE(page.Add(dir.Path() + "w"));  // the folder above the program folder
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(page.Rows()[0].work.programDir, dir.Path() + "w/programm/");
    EXPECT_EQ(LibraryRowText(page.Rows()[0]), "Werk W");
    page.Open(0, {3, "L\xC3\xA4rm"});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"--program-dir", dir.Path() + "w/programm/",
                                                    "--open-hit", "3/L\xC3\xA4rm"}));
    // Open in an instance: shown so, and not started again.
    auto registration = OpenWorkRegistration::Register(env, dir.Path() + "w/programm/");
    ASSERT_TRUE(registration);
    EXPECT_TRUE(page.Reload());
    // The literal is split because "f" is a hex digit and would otherwise be read as part of \xF6.
    EXPECT_EQ(LibraryRowText(page.Rows()[0]),
              "Werk W \x96 ge\xF6"
              "ffnet");
    // The registered instance is this test process, which SIGUSR1 would end by default; the
    // request can still be taken with the signal ignored.
    signal(SIGUSR1, SIG_IGN);
    page.Open(0);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(registration->TakeRequest(), WorkRequest{});
    signal(SIGUSR1, SIG_DFL);
}

}  // namespace
}  // namespace tarvik
