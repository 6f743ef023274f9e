// Any bytes as a menu definition file, a page order list and a user INI
// file with bookmarks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fakes/fake_dialogs.h"
#include "fuzz_support.h"
#include "reading/bookmarks.h"
#include "work/menu_file.h"
#include "work/page_order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process; user.ini in it is replaced on each run.
    static const std::string folder = tarvik::fuzz::MakeProgramFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tarvik::MenuDefinition menu = tarvik::ParseMenuDefinition(bytes);
    (void)tarvik::HasBookmarkPopup(menu.top);
    // Without a newline find gives npos and the name is the entire input. The same bytes thus
    // serve as the list and as the name looked up in it.
    const std::string name = bytes.substr(0, bytes.find('\n'));
    (void)tarvik::PageStepsFromList(bytes, name);

    tarvik::fuzz::WriteFile(folder + "user.ini", bytes);
    tarvik::History history;
    // The URL lies under "/w/", the folder the callback below returns.
    history.RecordVisit("file:///w/" + name, name);
    tarvik::testing::FakeDialogs dialogs;
    tarvik::Bookmarks bookmarks(history, dialogs,
                                {folder + "user.ini", [] { return std::string("/w/"); }, {}});
    bookmarks.SetBookmarkPopup(true);
    bookmarks.LoadBookmarks();
    bookmarks.AddBookmark();
    // Comes after loading and adding, so index 0 is tried on a list both have worked on.
    bookmarks.DeleteBookmark(0);
    bookmarks.RebuildBookmarkMenu();
    return 0;
}
