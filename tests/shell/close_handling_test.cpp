/*
 * Checks when the window may close at once and when the page is asked first. OnClose returns true
 * to let the close go ahead and false after sending pruefen_ob_gespeichert() to the content frame,
 * which needs the INI value 1 and a page able to answer. ConfirmAndClose sets closeConfirmed in
 * the shared ShellState and requests the close; the next OnClose uses that flag up.
 */
#include "shell/close_handling.h"

#include <gtest/gtest.h>

#include "fakes/fake_browser.h"
#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

class Closing : public ::testing::Test {
  protected:
    testing::TempDir dir;
    ShellState state;
    testing::FakeBrowser browser;
    NavigationEvents events;
    // Holds references to the members above, as closing does to this one, so the declaration order
    // matters.
    ContentNavigation content{browser, state, events};
    CloseHandling closing{state, browser, content};
    int requests = 0;

    void SetUp() override {
        state.programIniPath = dir.Path() + "tarvik.ini";
        closing.SetCloseRequest([this] { ++requests; });
    }
    void Setting(const std::string& value) {
        dir.Write("tarvik.ini", "[Optionen]\r\nspeichern_beim_beenden=" + value + "\r\n");
    }
    size_t Questions() const {
        size_t n = 0;
        // Compares the whole code, so other scripts sent to the page don't count as questions.
        for (const auto& s : browser.scripts)
            if (s.code == "pruefen_ob_gespeichert()") ++n;
        return n;
    }
};

TEST_F(Closing, OnlyTheValueOneAsksThePage) {
    browser.scriptResult = "\"function\"";
    EXPECT_TRUE(closing.OnClose());  // no INI file
    for (const char* value : {"0", "2", "", "x", " 11"}) {
        Setting(value);
        EXPECT_TRUE(closing.OnClose()) << value;
    }
    EXPECT_EQ(Questions(), 0u);
    // Read at every request.
    Setting("1");
    EXPECT_FALSE(closing.OnClose());
    EXPECT_FALSE(closing.OnClose());
    EXPECT_EQ(Questions(), 2u);
    EXPECT_EQ(browser.scripts.back().frameName, "content");
}

TEST_F(Closing, AConfirmedCloseGoesAheadOnce) {
    Setting("1");
    browser.scriptResult = "\"function\"";
    closing.ConfirmAndClose();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(state.closeConfirmed);
    EXPECT_TRUE(closing.OnClose());
    EXPECT_FALSE(state.closeConfirmed);
    EXPECT_EQ(Questions(), 0u);
    // The setting is still 1 and the confirmation is spent, so this close asks again.
    EXPECT_FALSE(closing.OnClose());
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(Closing, APageThatCannotAnswerDoesNotKeepTheWindowOpen) {
    Setting("1");
    // A page without the function, then a script that gives no result.
    for (std::optional<std::string> answer :
         {std::optional<std::string>("\"undefined\""), std::optional<std::string>()}) {
        browser.scriptResult = answer;
        EXPECT_TRUE(closing.OnClose());
    }
    EXPECT_EQ(Questions(), 0u);
    // Nor one whose answer would not be served.
    browser.scriptResult = "\"function\"";
    closing.SetPagesMayAnswer([] { return false; });
    EXPECT_TRUE(closing.OnClose());
    EXPECT_EQ(Questions(), 0u);
}

}  // namespace
}  // namespace tarvik
