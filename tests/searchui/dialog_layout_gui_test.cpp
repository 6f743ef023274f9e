// Every dialog laid out from a template, as the toolkit draws it: no two
// controls overlap and every text fits its place; and the toolbar's own
// pictures. Registered twice, at scale 1 and at GDK_SCALE=2.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_dialogs.h"
#include "gui_support/gui_support.h"
#include "reading/reading_dialogs_view.h"
#include "resources/frame_resources.h"
#include "searchui/result_window_view.h"
#include "searchui/search_dialog_view.h"
#include "searchui_fakes.h"
#include "shell/wx/about_dialog_view.h"

namespace tarvik {
namespace {

using gui::Pump;

// Where the toolkit put a control, in the dialog's pixels.
wxRect Allocated(wxWindow* control) {
    // Only the size is taken from the allocation. Its origin counts from the enclosing GDK window,
    // which need not be the parent's client area, so the control's own (0,0) is translated into
    // the parent's inner widget instead. GTK stores nothing in x and y when it can't translate,
    // hence their start at 0.
    GtkAllocation a;
    gtk_widget_get_allocation(control->m_widget, &a);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(control->m_widget, control->GetParent()->m_wxwindow, 0, 0, &x,
                                     &y);
    return wxRect(x, y, a.width, a.height);
}

// Shows the dialog without a modal loop, measures the shown children and hides it again. The
// caller still owns the dialog and must destroy it. The ASSERT below leaves only this helper, so
// the caller's Destroy runs even then.
void ExpectLaidOutCleanly(wxDialog& dialog) {
    SCOPED_TRACE(dialog.GetTitle().utf8_str().data());
    dialog.Show();
    // GTK hands out sizes while its main loop runs, not within Show, so the allocations are read
    // only after these rounds.
    for (int i = 0; i < 40; ++i) Pump();
    std::vector<std::pair<wxWindow*, wxRect>> shown;
    for (wxWindow* child : dialog.GetChildren()) {
        if (!child->IsShown()) continue;
        shown.emplace_back(child, Allocated(child));
    }
    // With fewer than two controls the pair check below would compare nothing and pass.
    ASSERT_GE(shown.size(), 2u);
    const wxSize client = dialog.GetClientSize();
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [control, rect] = shown[i];
        const std::string name = control->GetLabel().utf8_str().data();
        SCOPED_TRACE(name + " " +
                     wxString(control->GetClassInfo()->GetClassName()).utf8_str().data());
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        // GetRight is x + width - 1: a control at 10 that is 90 wide gives 99, which passes
        // against a client width of 100.
        EXPECT_LE(rect.GetRight(), client.x);
        EXPECT_LE(rect.GetBottom(), client.y);
        // A label's text needs no more lines than its place holds.
        if (auto* label = dynamic_cast<wxStaticText*>(control)) {
            EXPECT_LE(label->GetBestSize().y, rect.height) << "text taller than its place";
        }
        // Starting at i + 1 takes each pair once. Controls that merely touch, such as columns 0 to
        // 9 and 10 to 19, do not intersect.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(rect.Intersects(shown[j].second))
                << "overlaps " << shown[j].first->GetLabel().utf8_str().data() << " at " << rect.x
                << "," << rect.y << " " << rect.width << "x" << rect.height << " / "
                << shown[j].second.x << "," << shown[j].second.y << " " << shown[j].second.width
                << "x" << shown[j].second.height;
        }
    }
    dialog.Hide();
}

class DialogLayout : public ::testing::Test {
  protected:
    testing::FakeDialogs dialogs;
    testing::FakeDialogRunner runner;
    testing::FakeResultPort port;
    // Members are built in declaration order and ui is built from the three fakes, so they must
    // stay above it.
    SearchUi ui{dialogs,
                runner,
                port,
                SearchUiPaths{},
                [](const std::string&) {},
                [] { return std::string(); }};
};

TEST_F(DialogLayout, SearchDialogsWithAndWithoutAreas) {
    for (const DialogTemplate* t : {&SearchDialogTemplate(), &SearchDialogAreaTemplate()}) {
        SearchDialog logic(ui);
        // Destroy makes wx delete the window itself, so the dialog has to be on the heap and is
        // not deleted here.
        auto* dialog = new SearchDialogWx(nullptr, *t, logic);
        ExpectLaidOutCleanly(*dialog);
        dialog->Destroy();
    }
}

TEST_F(DialogLayout, HistoryBookmarkResultAndAbout) {
    History history;
    HistoryDialog historyLogic(history, [](const std::string&) {});
    auto* historyView = new HistoryDialogView(nullptr, historyLogic);
    ExpectLaidOutCleanly(*historyView);
    historyView->Destroy();

    Bookmarks bookmarks(history, dialogs, Bookmarks::Context{});
    BookmarkDialog bookmarkLogic(bookmarks);
    auto* bookmarkView = new BookmarkDialogView(nullptr, bookmarkLogic);
    ExpectLaidOutCleanly(*bookmarkView);
    bookmarkView->Destroy();

    // The navigator and the window's logic both take this one state, so it is declared before them
    // and outlives them.
    SearchState state;
    HitNavigator navigator(
        state, dialogs, port, [](const std::string&) {}, [] { return std::string(); });
    ResultWindow resultLogic(navigator, state, 1);
    auto* results = new ResultWindowView(nullptr, resultLogic, dialogs);
    ExpectLaidOutCleanly(*results);
    results->Detach();
    results->Destroy();

    auto* about = new CAboutDlg(nullptr);
    ExpectLaidOutCleanly(*about);
    about->Destroy();
    // Destroy only queues a top-level window, and wx deletes it when idle. These rounds give it
    // the chance while the logic objects behind the views still exist; they go when the test body
    // ends.
    for (int i = 0; i < 10; ++i) Pump();
}

// The toolbar's own drawings stand in where the icon theme lacks a name:
// each must draw something at the sizes of scale 1 and 2.
TEST(ToolbarIcons, TheProgramsOwnDrawingsRenderAtBothScales) {
    for (int command : ToolbarButtons()) {
        if (command == kToolbarSeparator) continue;
        SCOPED_TRACE(command);
        const auto icon = ToolbarIconOf(command);
        // An ASSERT, because the icon is dereferenced next.
        ASSERT_TRUE(icon);
        EXPECT_TRUE(std::string(icon->themeName).find(' ') == std::string::npos);
        const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(icon->svg, wxSize(24, 24));
        ASSERT_TRUE(bundle.IsOk());
        for (int size : {24, 48}) {
            const wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
            // The loops index pixels up to size, so a narrower image must stop the test here.
            ASSERT_EQ(image.GetWidth(), size);
            // Counts pixels more than half opaque. An image without alpha counts none and so fails
            // the lower bound.
            int inked = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (image.HasAlpha() && image.GetAlpha(x, y) > 128) ++inked;
            // A picture, neither empty nor a filled square.
            EXPECT_GT(inked, size * size / 10);
            // At 24 the count must lie between 58 and 402 of 576 pixels, at 48 between 231 and
            // 1611 of 2304.
            EXPECT_LT(inked, size * size * 7 / 10);
        }
    }
}

}  // namespace
}  // namespace tarvik

// The tests create wx windows, which need an application object first, so this program brings its
// own main.
int main(int argc, char** argv) {
    return tarvik::gui::RunGuiTests(argc, argv, new wxApp);
}
