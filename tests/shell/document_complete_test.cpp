/*
 * Checks how finished documents are told apart and what they set off. IsSkippedDocument judges by
 * the address alone; DocumentComplete releases the page step and tells the load observers in
 * either case, but updates title, caption, order and visits just for an address that isn't
 * skipped.
 */
#include <gtest/gtest.h>

#include "shell/navigation_events.h"

namespace tarvik {
namespace {

TEST(FinishedDocuments, SkipRules) {
    const std::pair<const char*, bool> cases[] = {
        {"file:///w/daten/index.html", true},
        {"file:///w/daten/index.html?cmdline=x", true},
        {"file:///w/daten/index_tvk.html", false},
        {"file:///w/daten/INDEX.HTML", false},
        {"file:///w/daten/applet_leer.htm", true},
        {"file:///w/daten/applet_leer.html", true},
        {"file:///w/daten/Applet_leer.htm", false},
        {"", true},
        {"a", true},
        {"ab", false},
        {"?x", true},
        {"file:///w/a.htm?x", true},
        {"file:///w/a.htm?X", false},
        {"file:///w/a.htm?xy", false},
        {"file:///w/a.htx", false},
    };
    // Case counts, and an address of fewer than two characters is skipped. The ending "?x" must be
    // the very last: a.htm?x is skipped, a.htm?xy is not.
    for (auto [url, skipped] : cases) EXPECT_EQ(IsSkippedDocument(url), skipped) << url;
}

TEST(FinishedDocuments, EachOneReleasesThePageStepAndTheOthersUpdateInOrder) {
    NavigationEvents events;
    std::vector<std::string> calls;
    // The handlers are matched by position: release, title, caption, order, visit.
    events.SetDocumentCompleteHandlers({
        [&] { calls.push_back("release"); },
        [&] {
            calls.push_back("title");
            return std::string("Werk \xE4");
        },
        [&](const std::string& t) { calls.push_back("caption " + t); },
        [&](const std::string& u) { calls.push_back("order " + u); },
        [&](const std::string& u, const std::string& t) {
            calls.push_back("visit " + u + " " + t);
        },
    });
    events.AddLoadObserver([&](const DocumentLoad&) { calls.push_back("observer"); });
    events.DocumentComplete({"file:///w/k.htm?x", "content", false});
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "observer"}));
    calls.clear();
    // The same page without "?x" runs the whole chain, and the text returned by the title handler
    // reaches both caption and visit.
    events.DocumentComplete({"file:///w/k.htm", "content", false});
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "title", "caption Werk \xE4",
                                               "order file:///w/k.htm",
                                               "visit file:///w/k.htm Werk \xE4", "observer"}));
    NavigationEvents bare;  // without handlers nothing happens and nothing fails
    bare.DocumentComplete({"file:///w/k.htm", "", true});
}

}  // namespace
}  // namespace tarvik
