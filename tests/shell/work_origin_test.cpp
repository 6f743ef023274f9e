#include "shell/work_origin.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

constexpr const char* kRoot = "/w/Werk/";

TEST(WorkOrigin, LocalFilesAreShownUnderTheOriginTheyBelongToAndMapBackUnchanged) {
    struct Case {
        const char* file;  // as the program knows it
        const char* shown;
    } cases[] = {
        {"file:///w/Werk/daten/kap1.htm", "tarvik://werk/w/Werk/daten/kap1.htm"},
        {"file:///w/Werk/daten/kap1.htm#hl_L%E4rm",
         "tarvik://werk/w/Werk/daten/kap1.htm#hl_L%E4rm"},
        {"file:///w/Werk/daten/index_tvk.html?cmdline=\"kap1.htm\"",
         "tarvik://werk/w/Werk/daten/index_tvk.html?cmdline=\"kap1.htm\""},
        {"file:///w/Werk/daten/a%20b.htm", "tarvik://werk/w/Werk/daten/a%20b.htm"},
        // Outside the work, also by climbing out of it or by a look-alike folder.
        {"file:///w/fremd/boese.htm", "tarvik://fremd/w/fremd/boese.htm"},
        {"file:///w/Werk/daten/../../fremd/x.htm", "tarvik://fremd/w/Werk/daten/../../fremd/x.htm"},
        {"file:///w/Werkstatt/daten/x.htm", "tarvik://fremd/w/Werkstatt/daten/x.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToViewUrl(c.file, kRoot), c.shown) << c.file;
        EXPECT_EQ(FromViewUrl(c.shown), c.file) << c.shown;
    }
    // Other addresses stay as they are, both ways.
    for (const char* url :
         {"https://example.org/a.pdf", "javascript:menu_cmd(1)", "about:blank", "file://host/x.htm",
          "tarvik://werkstatt/w/Werk/daten/kap1.htm", "tarvik://werk", "data:text/html,x"}) {
        EXPECT_EQ(ToViewUrl(url, kRoot), url);
        EXPECT_EQ(FromViewUrl(url), url);
    }
    // Without a work every local file is another's.
    EXPECT_EQ(ToViewUrl("file:///w/Werk/daten/kap1.htm", ""),
              "tarvik://fremd/w/Werk/daten/kap1.htm");
}

TEST(WorkOrigin, EachOriginServesOnlyItsOwnFiles) {
    EXPECT_EQ(ServedFileOf("tarvik://werk/w/Werk/daten/a%20b.htm?x#y", kRoot),
              "/w/Werk/daten/a b.htm");
    EXPECT_EQ(ServedFileOf("tarvik://fremd/w/fremd/x.htm", kRoot), "/w/fremd/x.htm");
    // A relative link out of the work, or a page of the work under the other
    // origin: not served there.
    for (const char* url :
         {"tarvik://werk/w/fremd/x.htm", "tarvik://werk/w/Werk/../fremd/x.htm",
          "tarvik://fremd/w/Werk/daten/kap1.htm", "tarvik://werkstatt/w/Werk/daten/kap1.htm",
          "tarvik://werk/w/Werk/daten/%00.htm", "file:///w/Werk/daten/kap1.htm"})
        EXPECT_FALSE(ServedFileOf(url, kRoot)) << url;
}

TEST(WorkOrigin, TheForwardingDocumentKeepsTheAddressInsideItsAttribute) {
    const std::string page = ForwardingDocument("tarvik://fremd/a\"><script>x</script>&'.htm");
    EXPECT_NE(page.find("url=tarvik://fremd/a%22%3E%3Cscript%3Ex%3C/script%3E%26%27.htm\""),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
