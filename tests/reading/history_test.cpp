#include "reading/history.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"
#include "platform/url_text.h"
#include "reading/reading_dialogs.h"

namespace tarvik {
namespace {

TEST(History, CleansReportedUrls) {
    const std::pair<std::string, std::string> cases[] = {
        {"file:///w/daten/a.htm#abschnitt", "/w/daten/a.htm"},
        {"file:///w/Mein%20Werk%20%C3%84/daten/%C3%BCber.htm",
         "/w/Mein Werk \xC4/daten/\xFC"
         "ber.htm"},
        {"file:///w/daten/a.htm?q=%20#x", "/w/daten/a.htm?q=%20"},
        {"file:///#top", "/"},
        {"file:////w//a.htm", "/w//a.htm"},
        {"http://example.org/a.htm#frag", "http://example.org/a.htm#frag"},
        {"about:blank", "about:blank"},
        // A name that is not UTF-8 keeps its bytes.
        {"file:///w/%E4.htm", "/w/\xE4.htm"},
    };
    for (const auto& [url, cleaned] : cases) EXPECT_EQ(CleanVisitUrl(url), cleaned) << url;
    // The first 511 characters of the URL count; the scheme and slashes go.
    EXPECT_EQ(CleanVisitUrl("file:///" + std::string(600, 'a')), "/" + std::string(503, 'a'));
}

TEST(History, StoredEntriesReopenTheirPage) {
    testing::TempDir dir;
    dir.Write("W \xC3\x84/a#b.htm", "");
    dir.Write("W \xC3\x84/f?x.htm", "");
    dir.Write("W \xC3\x84/\xC3\xBC.htm", "");
    const std::string root = dir.Path() + "W \xC4/";  // as the history keeps it
    const std::string url = FilePathToUrl(dir.Path()) + "W%20%C3%84/";
    const std::pair<std::string, std::string> cases[] = {
        // "#" and "?" that belong to the file's name
        {root + "a#b.htm", url + "a%23b.htm"},
        {root + "f?x.htm", url + "f%3Fx.htm"},
        {root + "a#b.htm?q=%20#teil", url + "a%23b.htm?q=%20#teil"},
        // a query or fragment behind an ordinary name, as in a bookmark file
        {root + "\xFC.htm#abschnitt", url + "%C3%BC.htm#abschnitt"},
        {root + "\xFC.htm?x=1", url + "%C3%BC.htm?x=1"},
        // a page that is not there ends its name where a browser would
        {root + "fehlt.htm#x?y", url + "fehlt.htm#x?y"},
        {root + "a#fehlt.htm", url + "a#fehlt.htm"},
        {"http://x/\xC4#f", "http://x/\xC4#f"},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(VisitLocation(stored), expected) << stored;
    // Recorded from the URL the browser reports, the entry opens that page.
    History history;
    history.RecordVisit(url + "a%23b.htm#oben", "A");
    EXPECT_EQ(history.CurrentVisit().url, root + "a#b.htm");
    EXPECT_EQ(VisitLocation(history.CurrentVisit().url), url + "a%23b.htm");
}

TEST(History, TheRingKeepsTheNewestFortyNewestFirst) {
    History history;
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.CurrentVisit().url, "");
    history.RecordVisit("http://x/" + std::string(300, 'u'), std::string(100, 't'));
    EXPECT_EQ(history.CurrentVisit().url.size(), kHistoryUrlMax);
    EXPECT_EQ(history.CurrentVisit().title, std::string(79, 't'));
    EXPECT_EQ(history.Count(), 1u);
    for (int i = 2; i <= 40; ++i)
        history.RecordVisit("u" + std::to_string(i), "T" + std::to_string(i));
    HistoryDialog dialog(history, {});
    auto lines = dialog.Lines();
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "T40");
    EXPECT_EQ(lines[38], "T2");
    EXPECT_EQ(lines[39], std::string(79, 't'));
    history.RecordVisit("u41", "T41");  // replaces the oldest
    lines = dialog.Lines();
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "T41");
    EXPECT_EQ(lines[39], "T2");
}

TEST(History, JumpingOpensTheEntryOfTheSelectedLine) {
    History history;
    std::vector<std::string> opened;
    HistoryDialog dialog(history, [&](const std::string& url) { opened.push_back(url); });
    history.RecordVisit("file:///w/daten/%C3%A4.htm", "A");
    history.RecordVisit("http://x/b", "B");
    dialog.Jump(1);
    dialog.Jump(0);
    dialog.Jump(std::nullopt);  // nothing selected
    dialog.Jump(40);
    EXPECT_EQ(opened, (std::vector<std::string>{"file:///w/daten/%C3%A4.htm", "http://x/b"}));
}

}  // namespace
}  // namespace tarvik
