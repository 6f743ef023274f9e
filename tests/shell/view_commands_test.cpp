/*
 * Feeds command numbers to ViewCommands and reads the effect from recording fakes: scripts and
 * command strings on the browser, requests on the dialogs, calls on the frame and the bookmarks,
 * values in a registry file in a temporary folder. The fixture wires one ViewCommands to all of
 * them and to a ShellState that tests may change between commands. A test prepares state or queued
 * dialog answers, executes ids and compares the recordings, which grow until a test clears them.
 * One test stands outside the fixture and checks that the command constants are distinct.
 */
#include "shell/view_commands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "fakes/fake_browser.h"
#include "fakes/fake_dialogs.h"
#include "fakes/temp_dir.h"
#include "platform/profile.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

// The toolbar and status bar flags hold real state because a toggle depends on the current value.
// The other calls go into one list, so a test also sees their order across methods. Colour schemes
// are logged by their enum number: "colors 1" is Dark.
struct RecordingFrame : FrameActions {
    bool toolbar = true, statusBar = true;
    std::vector<std::string> calls;
    bool ToolbarShown() const override { return toolbar; }
    void ShowToolbar(bool show) override { toolbar = show; }
    bool StatusBarShown() const override { return statusBar; }
    void ShowStatusBar(bool show) override { statusBar = show; }
    void RequestClose() override { calls.push_back("close"); }
    void ShowHistoryDialog() override { calls.push_back("history"); }
    void ShowBookmarkDialog() override { calls.push_back("bookmarks"); }
    void RunNoteCommand(int command) override {
        calls.push_back("note " + std::to_string(command));
    }
    void ApplyColorScheme(ColorScheme scheme) override {
        calls.push_back("colors " + std::to_string(static_cast<int>(scheme)));
    }
};

struct RecordingBookmarks : BookmarkCommands {
    std::vector<std::string> calls;
    void AddBookmark() override { calls.push_back("add"); }
    void OpenBookmark(int id) override { calls.push_back("open " + std::to_string(id)); }
};

// Members are built in the order they are declared: content needs browser, state and events, and
// commands needs content and the objects above it. Moving one of them below its user would hand
// over an object that is not constructed yet.
class Commands : public ::testing::Test {
  protected:
    testing::TempDir dir;
    ShellState state;
    testing::FakeBrowser browser;
    testing::FakeDialogs dialogs;
    NavigationEvents events;
    ContentNavigation content{browser, state, events};
    RegistryStore registry{dir.Path() + "registry.ini"};
    RecordingFrame frame;
    RecordingBookmarks bookmarks;
    ViewCommands commands{state, browser, content, registry, dialogs, bookmarks, frame};

    void SetUp() override {
        // The folders are filled in after commands was constructed, so the tests count on
        // ViewCommands reading ShellState when a command runs.
        state.programFolder = dir.Path() + "programm/";
        state.contentRoot = dir.Path();
        browser.forms[DocumentRef::FirstFrame];  // a frameset with its content frame
    }
    // The page command the content page was sent last, or -1.
    int LastPageCommand() {
        if (browser.scripts.empty()) return -1;
        const auto& s = browser.scripts.back();
        EXPECT_EQ(s.frameName, "content");
        // For "menu_cmd(10200)" the substring is "10200)", and std::stoi stops at the bracket and
        // gives 10200. A last script that is not a page command gives -1, the same as no script at
        // all.
        const std::string prefix = "menu_cmd(";
        if (s.code.rfind(prefix, 0) != 0) return -1;
        return std::stoi(s.code.substr(prefix.size()));
    }
    std::string LastBrowserCommand() {
        return browser.commands.empty() ? "" : browser.commands.back();
    }
};

TEST_F(Commands, PageCommandsReachTheContentPage) {
    // Each pair is a command id and the number expected in menu_cmd. Ids such as 10000 go through
    // unchanged, others are translated: 184 becomes 10101, although 10101 itself is refused as a
    // command id further down. 137 gives 10100 as long as no search command is set.
    const std::pair<int, int> cases[] = {{180, 999},     {137, 10100},  {184, 10101},
                                         {185, 10102},   {186, 10103},  {10000, 10000},
                                         {10001, 10001}, {10100, 10100}};
    for (auto [id, page] : cases) {
        browser.scripts.clear();
        EXPECT_TRUE(commands.Execute(id)) << id;
        EXPECT_EQ(LastPageCommand(), page) << id;
    }
    browser.scripts.clear();
    for (int id : {9999, 10101, 0, 411, 57600, 57601, 57606, 57643, 57616, 57664}) {
        EXPECT_FALSE(commands.Execute(id)) << id;
        // Execute returns false for 57664 although IsEnabled reports it as enabled, so that id is
        // taken out of this check. The others must be both unhandled and disabled.
        EXPECT_FALSE(commands.IsEnabled(id) && id != 57664) << id;
    }
    EXPECT_TRUE(commands.IsEnabled(57664));  // the application's about box
    EXPECT_TRUE(browser.scripts.empty());
    EXPECT_TRUE(browser.commands.empty());
}

TEST_F(Commands, NewSearchRunsTheSearchUisCommandOnceItIsThere) {
    int runs = 0;
    commands.SetNewSearchCommand([&] { ++runs; });
    EXPECT_TRUE(commands.Execute(137));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(browser.scripts.empty());
}

TEST_F(Commands, BrowserCommands) {
    // The text size is the id's distance from 230, so 234 gives "text 4". 57607 prints the top
    // document even though the fixture's page has frames, whereas the preview of 410 takes the
    // frame.
    const std::pair<int, const char*> cases[] = {
        {181, "back"},       {230, "text 0"},   {232, "text 2"},      {234, "text 4"},
        {250, "zoom 50"},    {251, "zoom 75"},  {252, "zoom 100"},    {253, "zoom 125"},
        {254, "zoom 150"},   {255, "zoom 200"}, {256, "zoom 300"},    {257, "zoom 400"},
        {238, "page setup"}, {239, "copy"},     {241, "paste"},       {57634, "copy"},
        {57635, "cut"},      {57637, "paste"},  {57607, "print top"}, {410, "preview frame"},
    };
    for (auto [id, expected] : cases) {
        EXPECT_TRUE(commands.Execute(id)) << id;
        EXPECT_EQ(LastBrowserCommand(), expected) << id;
    }
    // "Zurück" is enabled exactly when the view has a page to go back to.
    EXPECT_TRUE(commands.IsEnabled(181));
    browser.canGoBack = false;
    EXPECT_FALSE(commands.IsEnabled(181));
    // The hash command's zoom: any other value is 100 percent.
    for (int id : {0, 249, 258, -1}) {
        commands.PageZoom(id);
        EXPECT_EQ(LastBrowserCommand(), "zoom 100");
    }
}

TEST_F(Commands, PrintingAddressesTheDocumentOfTheFramesMode) {
    state.settings.framesMode = 0;
    commands.Execute(410);
    EXPECT_EQ(LastBrowserCommand(), "preview top");
    commands.Execute(240);
    EXPECT_EQ(LastBrowserCommand(), "print top+bg");
    state.settings.framesMode = 1;
    // With frames but no frame in the page there is nothing to print.
    testing::FakeBrowser frameless;
    ContentNavigation noFrames{frameless, state, events};
    // The fixture's browser has a first frame, so this case needs its own browser, navigation and
    // ViewCommands. They share the fixture's state, so framesMode 1 applies to them too.
    ViewCommands other{state, frameless, noFrames, registry, dialogs, bookmarks, frame};
    other.Execute(410);
    other.Execute(240);
    EXPECT_TRUE(frameless.commands.empty());
}

TEST_F(Commands, PrintWithBackgroundKeepsThePersonsValueForTheEnd) {
    registry.SetValue(kPageSetupKey, kPrintBackgroundValue, "no");
    commands.Execute(57607);
    EXPECT_EQ(LastBrowserCommand(), "print top");
    commands.Execute(240);
    EXPECT_EQ(LastBrowserCommand(), "print frame+bg");
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "yes");
    // Until the end of the run the browser's own printing follows the value.
    commands.Execute(57607);
    EXPECT_EQ(LastBrowserCommand(), "print top+bg");
    // The old value is remembered once, at the first background print. Here "no" was remembered
    // and "yes" written; the second print must not remember "changed meanwhile", so the restore
    // still brings back "no".
    registry.SetValue(kPageSetupKey, kPrintBackgroundValue, "changed meanwhile");
    commands.Execute(240);
    commands.RestorePrintBackground();
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "no");
    EXPECT_FALSE(commands.PrintRestorePending());

    // Without a value before the first print, an empty one is written back.
    registry.DeleteValue(kPageSetupKey, kPrintBackgroundValue);
    ViewCommands fresh{state, browser, content, registry, dialogs, bookmarks, frame};
    // A fresh ViewCommands has remembered nothing, so restoring must leave the missing value
    // missing (std::nullopt). After a background print the restore creates the value with empty
    // text instead of deleting it.
    fresh.RestorePrintBackground();  // nothing printed: nothing written
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), std::nullopt);
    fresh.Execute(240);
    fresh.RestorePrintBackground();
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "");
}

TEST_F(Commands, PageStepsWaitForTheNextDocumentAndFollowTheOrder) {
    EXPECT_FALSE(commands.IsEnabled(187));
    EXPECT_FALSE(commands.IsEnabled(188));
    EXPECT_FALSE(commands.Execute(187));  // disabled: nothing is sent
    dir.Write("daten/ord.js", "\"a.htm\"\n\"b.htm\"\n");
    commands.UpdatePageOrder("file://" + dir.Path() + "daten/a.htm");
    EXPECT_TRUE(commands.IsEnabled(187));
    EXPECT_FALSE(commands.IsEnabled(188));
    EXPECT_TRUE(commands.Execute(187));
    // The second step is accepted but sends nothing, because the first is still pending; that is
    // why the script list holds two entries and not more. ReleasePageStep below ends the wait
    // before the next step is tried.
    EXPECT_TRUE(commands.Execute(187));
    EXPECT_EQ(browser.scripts.size(), 2u);  // whether the page has menu_cmd, then the command
    EXPECT_EQ(LastPageCommand(), 10200);
    EXPECT_TRUE(commands.PageStep().pending);
    commands.ReleasePageStep();
    commands.UpdatePageOrder("file://" + dir.Path() + "daten/b.htm");
    EXPECT_FALSE(commands.IsEnabled(187));
    EXPECT_TRUE(commands.Execute(188));
    EXPECT_EQ(LastPageCommand(), 10201);
    commands.UpdatePageOrder("http://example.org/daten/b.htm");
    EXPECT_FALSE(commands.IsEnabled(188));
}

TEST_F(Commands, FrameAndReadingCommands) {
    for (int id : {103, 104, 107, 1500, 1599, 57665, 450, 451, 452, 453})
        EXPECT_TRUE(commands.Execute(id)) << id;
    EXPECT_EQ(bookmarks.calls, (std::vector<std::string>{"add", "open 1500", "open 1599"}));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"bookmarks", "history", "close", "note 450",
                                                     "note 451", "note 452", "note 453"}));
    EXPECT_TRUE(commands.IsChecked(59392));
    commands.Execute(59392);
    EXPECT_FALSE(frame.toolbar);
    EXPECT_FALSE(commands.IsChecked(59392));
    commands.Execute(59393);
    commands.Execute(59393);
    EXPECT_TRUE(frame.statusBar);
    EXPECT_TRUE(commands.IsChecked(59393));
    EXPECT_FALSE(commands.IsChecked(240));
}

// "Seite als PDF speichern...": the page's title as the proposed name, in
// the documents folder; the printed document is the one a print takes.
TEST_F(Commands, APageIsSavedAsPdfUnderItsTitle) {
    commands.SetDocumentsFolder("/home/leser/Dokumente");
    browser.title = "L\xE4rm: Grenzwerte";
    dialogs.fileAnswers.push_back("/home/leser/Dokumente/L\xE4rm.pdf");
    EXPECT_TRUE(commands.Execute(454));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].startFolder, "/home/leser/Dokumente");
    // The title is Windows-1252, where \xE4 is ä. The colon becomes a hyphen in the file name
    // while the space stays. The path handed to the browser is UTF-8, so the same letter arrives
    // there as \xC3\xA4.
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "L\xE4rm- Grenzwerte.pdf");
    EXPECT_EQ(LastBrowserCommand(), "pdf frame /home/leser/Dokumente/L\xC3\xA4rm.pdf");
    browser.commands.clear();
    // One answer was queued and is used up, and the fake treats an empty queue as a cancelled
    // dialog. Execute still returns true, because the command was handled even though nothing came
    // of it.
    EXPECT_TRUE(commands.Execute(454));  // cancelled: nothing is printed
    EXPECT_TRUE(browser.commands.empty());
}

// "Kapitel als PDF speichern...": the pages of the page's reading order,
// proposed under the list folder's name; no list, no dialog.
TEST_F(Commands, AChapterIsSavedAsPdfUnderItsFoldersName) {
    commands.SetDocumentsFolder("/home/leser/Dokumente");
    dir.Write("daten/L\xC3\xA4rm: Teil 1/ord.js", "\"a.htm\"\n\"b.htm\"\n");
    const std::string folder = dir.Path() + "daten/L\xC3\xA4rm: Teil 1";
    // The current page is the second of the list, yet the chapter starts at a.htm: the whole list
    // is printed in its order, not just the rest from the current page.
    commands.UpdatePageOrder(FilePathToUrl(folder + "/b.htm"));
    dialogs.fileAnswers.push_back("/home/leser/Dokumente/K\xE4pitel.pdf");
    EXPECT_TRUE(commands.Execute(455));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].startFolder, "/home/leser/Dokumente");
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "L\xE4rm- Teil 1.pdf");
    EXPECT_EQ(LastBrowserCommand(), "chapter pdf /home/leser/Dokumente/K\xC3\xA4pitel.pdf " +
                                        folder + "/a.htm " + folder + "/b.htm");
    browser.commands.clear();
    commands.UpdatePageOrder(FilePathToUrl(dir.Path() + "ohne.htm"));
    EXPECT_TRUE(commands.Execute(455));
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_TRUE(browser.commands.empty());
}

// The program's own commands beyond the menu file's table share no number.
TEST(CommandIds, TheProgramsOwnCommandsAreDistinct) {
    const int ids[] = {cmd::kPrintPreview,
                       cmd::kReload,
                       cmd::kSearchAllWorks,
                       reader_cmd::kFind,
                       reader_cmd::kFindNext,
                       reader_cmd::kFindPrevious,
                       reader_cmd::kForward,
                       reader_cmd::kReload,
                       reader_cmd::kZoomIn,
                       reader_cmd::kZoomOut,
                       reader_cmd::kZoomReset,
                       reader_cmd::kNote,
                       reader_cmd::kNotesDialog,
                       reader_cmd::kExportReadingAids,
                       reader_cmd::kImportReadingAids,
                       reader_cmd::kSavePagePdf,
                       reader_cmd::kSaveChapterPdf,
                       reader_cmd::kColorsLight,
                       reader_cmd::kColorsDark,
                       reader_cmd::kColorsSystem};
    // A set drops duplicates: two equal numbers among the 20 would leave 19 elements against an
    // array size of 20. A new command is covered once it has been added to the array by hand.
    EXPECT_EQ(std::set<int>(std::begin(ids), std::end(ids)).size(), std::size(ids));
}

// "Hell", "Dunkel", "Wie das System": one choice, kept in the user INI file
// for the next start, applied at once.
TEST_F(Commands, TheColoursChosenAreAppliedAndKeptForTheNextStart) {
    state.userIniPath = dir.Path() + "tarvik.ini";
    commands.LoadColorScheme();
    EXPECT_TRUE(commands.IsChecked(462));  // nothing chosen yet: as the desktop
    EXPECT_EQ(ChoiceGroupOf(460), ChoiceGroupOf(462));
    EXPECT_NE(ChoiceGroupOf(460), ChoiceGroupOf(250));
    EXPECT_TRUE(commands.Execute(461));
    EXPECT_TRUE(commands.IsChecked(461));
    EXPECT_FALSE(commands.IsChecked(460) || commands.IsChecked(462));
    EXPECT_EQ(GetProfileString("Ansicht", "Farben", "", state.userIniPath, 20), "dunkel");
    EXPECT_TRUE(commands.Execute(460));
    EXPECT_EQ(GetProfileString("Ansicht", "Farben", "", state.userIniPath, 20), "hell");
    commands.LoadColorScheme();
    EXPECT_TRUE(commands.IsChecked(460));
    // The entries in order: 2 from the first load with nothing stored, 1 from 461, 0 from 460, and
    // the last 0 from the second load, which reads "hell" back. Loading applies the scheme too,
    // not just choosing it.
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"colors 2", "colors 1", "colors 0", "colors 0"}));
    EXPECT_TRUE(ShowsDark(ColorScheme::Dark, false));
    EXPECT_FALSE(ShowsDark(ColorScheme::Light, true));
    EXPECT_TRUE(ShowsDark(ColorScheme::System, true));
    EXPECT_FALSE(ShowsDark(ColorScheme::System, false));
}

// A page of the work goes into the content frame, any other file (the start
// frameset too) into the whole view.
TEST_F(Commands, OpenLoadsAPageOfTheWorkIntoTheContentFrameAndOthersIntoTheView) {
    state.contentRoot = dir.Path();
    // An empty frame name means the whole view. The start frameset lies in daten like the page
    // before it, but in the content frame it would nest the frames inside themselves.
    const struct {
        std::string chosen;
        std::string frame;
    } cases[] = {{dir.Path() + "daten/k/seite.htm", "content"},
                 {dir.Path() + "daten/index_tvk.html", ""},
                 {"/anderswo/seite.htm", ""}};
    for (const auto& c : cases) {
        dialogs.fileAnswers.push_back(c.chosen);
        commands.Execute(32771);
        ASSERT_FALSE(browser.navigations.empty());
        EXPECT_EQ(browser.navigations.back(),
                  (testing::FakeBrowser::Navigation{FilePathToUrl(c.chosen), c.frame}));
    }
}

TEST_F(Commands, OpenStartsInTheWorkAndKeepsTheWholeNameOfTheChoice) {
    dialogs.fileAnswers.push_back(dir.Path() + "daten/\xC4rger #1?.htm");
    commands.Execute(32771);
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].startFolder, dir.Path() + "daten");
    // Folders of the file system reach the dialog as core text.
    state.contentRoot = "/w/Werk \xC3\x84/";
    // No answer is queued for this second run, so it is cancelled after the start folder was
    // recorded, and the navigation count stays at 1.
    commands.Execute(32771);
    EXPECT_EQ(dialogs.openRequests[1].startFolder, "/w/Werk \xC4/daten");
    ASSERT_EQ(browser.navigations.size(), 1u);
    // The name has to be escaped whole: a bare # would start a fragment and a bare ? a query,
    // cutting the file name short. \xC4 is turned from Windows-1252 into UTF-8 first, hence
    // %C3%84.
    EXPECT_EQ(browser.navigations[0].url,
              FilePathToUrl(dir.Path()) + "daten/%C3%84rger%20%231%3F.htm");
    EXPECT_EQ(browser.navigations[0].targetFrame, "content");
    EXPECT_EQ(browser.navigations.size(), 1u);  // cancelled
}

TEST_F(Commands, SavingTheDocumentWritesAnEmptyFile) {
    const std::string target = dir.Write("doc.tvk", "old");
    dialogs.fileAnswers.push_back(target);
    commands.Execute(57603);
    EXPECT_EQ(testing::TempDir::Read(target), "");
    dir.Write("doc.tvk", "again");
    // The first save asked for a name and kept it, so this one writes straight to it. 57604 asks
    // again despite the known name, which takes the requests from 1 to 2.
    commands.Execute(57603);  // the name is known now: no question
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(testing::TempDir::Read(target), "");
    commands.Execute(57604);  // cancelled
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
}

TEST_F(Commands, ReaderCommandsStepTheZoomGoForwardAndReloadTheContentFrame) {
    // Each step runs the zoom command next to the one in effect, within 250 to 257.
    const std::pair<int, const char*> steps[] = {
        {reader_cmd::kZoomIn, "zoom 125"},  {reader_cmd::kZoomIn, "zoom 150"},
        {reader_cmd::kZoomOut, "zoom 125"}, {reader_cmd::kZoomReset, "zoom 100"},
        {reader_cmd::kZoomOut, "zoom 75"},  {reader_cmd::kZoomOut, "zoom 50"},
        {reader_cmd::kZoomOut, "zoom 50"},  {257, "zoom 400"},
        {reader_cmd::kZoomIn, "zoom 400"},  {reader_cmd::kForward, "forward"},
    };
    for (auto [id, expected] : steps) {
        EXPECT_TRUE(commands.Execute(id)) << id;
        EXPECT_EQ(LastBrowserCommand(), expected) << id;
    }
    commands.PageZoom(0);  // the hash command's 100 percent, stepped from
    // The steps above ended at 257. PageZoom(0) must move the zoom in effect to 252, so that one
    // step out gives 251; stepping from 257 would give "zoom 300" instead.
    commands.Execute(reader_cmd::kZoomOut);
    EXPECT_EQ(LastBrowserCommand(), "zoom 75");

    EXPECT_TRUE(commands.Execute(reader_cmd::kReload));
    ASSERT_FALSE(browser.scripts.empty());
    EXPECT_EQ(browser.scripts.back().frameName, "content");
    EXPECT_EQ(browser.scripts.back().code, "location.reload()");
    // Without frames the whole page reloads.
    state.contentFrameName.clear();
    commands.Execute(reader_cmd::kReload);
    EXPECT_EQ(browser.scripts.back().frameName, "");
}

TEST_F(Commands, TheTextSizeAndZoomInEffectAreCheckedAndResetEachOther) {
    auto checked = [&](int first, int last) {
        std::vector<int> ids;
        // Comparing all checked ids of a range with a one-element list proves two things at once:
        // the expected item is checked and no other one is.
        for (int id = first; id <= last; ++id)
            if (commands.IsChecked(id)) ids.push_back(id);
        return ids;
    };
    auto textSizes = [&] { return checked(230, 234); };
    auto zooms = [&] { return checked(250, 257); };
    EXPECT_EQ(textSizes(), std::vector<int>{232});
    EXPECT_EQ(zooms(), std::vector<int>{252});
    commands.Execute(255);
    EXPECT_EQ(zooms(), std::vector<int>{255});
    EXPECT_EQ(textSizes(), std::vector<int>{232});
    // Both share the browser's zoom: a text size takes the page back to 100 percent.
    commands.Execute(234);
    EXPECT_EQ(textSizes(), std::vector<int>{234});
    EXPECT_EQ(zooms(), std::vector<int>{252});
    // The step starts from the 252 that the text size brought back, not from the earlier 255, so
    // it lands on 253. In turn it takes the text size back to 232.
    commands.Execute(reader_cmd::kZoomIn);
    EXPECT_EQ(zooms(), std::vector<int>{253});
    EXPECT_EQ(textSizes(), std::vector<int>{232});
    commands.PageZoom(258);
    EXPECT_EQ(zooms(), std::vector<int>{252});
}

TEST_F(Commands, FindCommandsRunTheFindBarOnceItIsThere) {
    // Without a callback the find commands count as unhandled, unlike 137, which has a page
    // command to fall back on. Afterwards one callback serves all three ids and is told which one
    // ran.
    EXPECT_FALSE(commands.Execute(reader_cmd::kFind));
    std::vector<int> asked;
    commands.SetFindCommand([&](int id) { asked.push_back(id); });
    for (int id : {reader_cmd::kFind, reader_cmd::kFindNext, reader_cmd::kFindPrevious})
        EXPECT_TRUE(commands.Execute(id));
    EXPECT_EQ(asked, (std::vector<int>{reader_cmd::kFind, reader_cmd::kFindNext,
                                       reader_cmd::kFindPrevious}));
}

}  // namespace
}  // namespace tarvik
