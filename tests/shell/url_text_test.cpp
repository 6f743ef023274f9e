/*
 * Checks the conversions between locations, file URLs and paths, and the unpacking of javascript
 * URLs. What cannot be converted gives an empty string, while broken percent signs are kept as
 * text.
 */
#include "shell/url_text.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(UrlText, LocationToUrl) {
    // Only the path is encoded: bytes that are not UTF-8 are converted first, so \xFC becomes
    // %C3%BC, and a folder already in UTF-8 is not converted twice. Text after # or ? stays as it
    // is.
    const std::pair<const char*, const char*> cases[] = {
        {"/w/daten/index_tvk.html", "file:///w/daten/index_tvk.html"},
        {"/w/daten/index_tvk.html?cmdline=\"a b\"",
         "file:///w/daten/index_tvk.html?cmdline=\"a b\""},
        {"/w/Gr\xFC\xDF"
         "e/k 1.htm#hl_L\xE4rm",
         "file:///w/Gr%C3%BC%C3%9Fe/k%201.htm#hl_L\xE4rm"},
        {"/w/Pr\xC3\xBC"
         "fung/k.htm",
         "file:///w/Pr%C3%BCfung/k.htm"},  // a UTF-8 folder
        {"/w/a%b;c.htm", "file:///w/a%25b%3Bc.htm"},
        {"daten/index_tvk.html", "file:///prog/daten/index_tvk.html"},
        {"http://example.org/x", "http://example.org/x"},
        {"javascript:menu_cmd(1)", "javascript:menu_cmd(1)"},
        {"about:blank", "about:blank"},
    };
    for (auto [location, url] : cases)
        EXPECT_EQ(LocationToUrl(location, "/prog/"), url) << location;
    EXPECT_EQ(LocationToUrl("x.htm", ""), "file:///x.htm");
}

TEST(UrlText, FileUrlToPath) {
    EXPECT_EQ(FileUrlToPath("file:///w/Gr%C3%BC%C3%9Fe/k%201.htm#x"),
              "/w/Gr\xC3\xBC\xC3\x9F"
              "e/k 1.htm");
    EXPECT_EQ(FileUrlToPath("file:///w/a.htm?q=1"), "/w/a.htm");
    EXPECT_EQ(FileUrlToPath("file://host/w/a.htm"), "");
    EXPECT_EQ(FileUrlToPath("http://x/a.htm"), "");
    // A decoded zero byte would end the path early in C calls, so the whole URL is refused.
    EXPECT_EQ(FileUrlToPath("file:///w/a%00b"), "");
}

TEST(UrlText, JavascriptUrls) {
    EXPECT_TRUE(IsJavascriptUrl("JavaScript:x()"));
    EXPECT_FALSE(IsJavascriptUrl("javascript"));
    EXPECT_FALSE(IsJavascriptUrl(" javascript:x()"));
    EXPECT_EQ(JavascriptBody("javascript:alert('a%20b')"), "alert('a b')");
    // Neither "%)" nor a final "%4" is a full escape, so both stay.
    EXPECT_EQ(JavascriptBody("javascript:x(5%)%4"), "x(5%)%4");
    EXPECT_EQ(JavascriptBody("http://x"), "");
    EXPECT_EQ(PercentDecode("%4b%4B%zz%"), "KK%zz%");
}

}  // namespace
}  // namespace tarvik
