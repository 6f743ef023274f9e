// The reader's day on the demo work under a virtual display: find in page,
// the browser keys and mouse buttons, the menus' choices in effect and the
// bookmark dialog's Delete key, driven by real keys and buttons.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "gui_support/contrast.h"
#include "gui_support/gui_support.h"
#include "gui_support/shown_menu.h"
#include "gui_support/when_shown.h"
#include "gui_support/x11_pointer.h"
#include "reading/reading_dialogs_view.h"
#include "resources/command_ids.h"
#include "searchui/result_window_view.h"
#include "searchui/search_windows_wx.h"
#include "shell/wx/app_view.h"
#include "shell/wx/find_bar_view.h"

namespace tarvik {
namespace {

using gui::EndsWith;
using gui::Pump;
using gui::WaitFor;
using gui::WhenShown;

CtarvikApp* theApp = nullptr;
const std::string kWork = TARVIK_DEMO_WORK;

void Settle() {
    for (int i = 0; i < 10; ++i) Pump();
}

void PressPointerButton(unsigned button) {
    gui::PressPointerButton(button);
    Settle();
}

class Reader : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::vector<DocumentLoad> loads;

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kWork + "/daten/index_tvk.html"))
            << "the demo work is not assembled";
        ProgramOptions options;
        options.executablePath = kWork + "/programm/tarvik";
        const std::string config = dir.Path() + "config";
        options.env = testing::ConfigHomeOnly(config);
        theApp->SetOptions(options);
        ASSERT_TRUE(theApp->InitInstance());
        theApp->Events().AddLoadObserver([this](const DocumentLoad& l) { loads.push_back(l); });
        ASSERT_TRUE(gui::WaitForLoad(loads, "/daten/index.htm"));
    }

    void TearDown() override {
        if (CMainFrame* frame = theApp->MainWindow()) {
            frame->Destroy();
            WaitFor([] { return theApp->MainWindow() == nullptr; });
        }
        Settle();
    }

    CMainFrame& TheFrame() { return *theApp->MainWindow(); }
    WxBrowser& TheBrowser() { return theApp->View()->Browser(); }
    FindBarView& Bar() { return *TheFrame().FindBar(); }

    // Opens a page of the demo work in the content frame and waits for it.
    void Open(const std::string& page) {
        const size_t before = loads.size();
        theApp->View()->Content().NavigateContent(kWork + "/daten/" + page);
        ASSERT_TRUE(gui::WaitForLoad(loads, "/daten/" + page, before)) << page;
    }
    std::string ContentPage() {
        auto path = TheBrowser().RunScript("content", "location.pathname");
        return path ? *path : "";
    }
    std::optional<std::string> InContent(const std::string& code) {
        return TheBrowser().RunScript("content", code);
    }
    // Puts the pointer over an empty part of the page and clicks there, so
    // that the page has the focus as after a person's click.
    void FocusPage() {
        wxWebView* web = TheBrowser().View();
        web->SetFocus();
        const wxRect r = web->GetScreenRect();
        wxUIActionSimulator sim;
        sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetBottom() - 20);
        Settle();
        sim.MouseClick();
        Settle();
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }
    // How often the content page's visible text holds word.
    int Occurrences(const std::string& word, bool matchCase) {
        auto n = InContent(
            "(function (w, c) { var t = document.body.innerText; if (!c) {"
            " t = t.toLowerCase(); w = w.toLowerCase(); }"
            " return t.split(w).length - 1; })('" +
            word + "', " + (matchCase ? "true" : "false") + ")");
        return n ? std::stoi(*n) : -1;
    }
    // How much of the page shows in the highlight of find matches other than
    // the current one (the current one is the selection).
    int HighlightedPixels() {
        // The toolkit's screen copy reads the web view as black; the X server's does not.
        const std::string file = dir.Path() + "screen.png";
        wxExecute(wxString::FromUTF8("import -window root " + file),
                  wxEXEC_SYNC | wxEXEC_NODISABLE);
        wxImage screen;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        if (!screen.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG)) return -1;
        const wxRect r = TheBrowser().View()->GetScreenRect().Intersect(
            wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
        int n = 0;
        for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
            for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
                n += screen.GetRed(x, y) > 230 && screen.GetGreen(x, y) > 230 &&
                     screen.GetBlue(x, y) < 80;
        return n;
    }
    bool StatusBecomes(const std::string& text) {
        return WaitFor([&] { return Bar().Status() == wxString::FromUTF8(text); });
    }
    std::string Selected() {
        auto s = InContent("String(getSelection())");
        return s ? *s : "";
    }
    double ContentWidth() {
        auto w = InContent("window.innerWidth");
        return w ? std::stod(*w) : 0;
    }
    wxMenuItem* MenuItem(const char* menu, const char* label) {
        wxMenuBar* bar = TheFrame().GetMenuBar();
        const int id = bar->FindMenuItem(wxString::FromUTF8(menu), wxString::FromUTF8(label));
        return id == wxNOT_FOUND ? nullptr : bar->FindItem(id);
    }
    void Click(wxMenuItem* item) {
        wxCommandEvent event(wxEVT_MENU, item->GetId());
        event.SetEventObject(&TheFrame());
        TheFrame().ProcessWindowEvent(event);
        TheFrame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
        TheFrame().GetMenuBar()->UpdateMenus();
    }
};

TEST_F(Reader, CtrlFFindsInTheContentFrameAndStepsThroughTheMatches) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    const int all = Occurrences("schutz", false);
    const int exact = Occurrences("schutz", true);
    ASSERT_GT(all, 2);
    ASSERT_GT(exact, 1);
    ASSERT_LT(exact, all);
    EXPECT_FALSE(Bar().IsShown());
    FocusPage();
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Bar().IsShown() && Bar().HasFocusInside(); }));
    wxUIActionSimulator sim;
    sim.Text("schutz");
    const std::string of = " von " + std::to_string(all) + " Treffern";
    ASSERT_TRUE(StatusBecomes("1" + of));
    // The match is selected inside the frame, the frameset around it searched too.
    EXPECT_EQ(wxString::FromUTF8(Selected()).Lower(), "\"schutz\"");
    Key(WXK_RETURN);
    EXPECT_TRUE(StatusBecomes("2" + of));
    Key(WXK_F3);
    EXPECT_TRUE(StatusBecomes("3" + of));
    Key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_TRUE(StatusBecomes("2" + of));
    Key(WXK_F3, wxMOD_SHIFT);
    Key(WXK_F3, wxMOD_SHIFT);
    EXPECT_TRUE(StatusBecomes(std::to_string(all) + of));  // round to the last
    // Case matters once asked for.
    Key(WXK_TAB);
    Key(WXK_TAB);
    Key(WXK_TAB);
    Key(WXK_SPACE);
    EXPECT_TRUE(StatusBecomes("1 von " + std::to_string(exact) + " Treffern"));
    // Escape closes the bar and gives the page itself the focus again (not
    // the scroll pane around it).
    Key(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !Bar().IsShown(); }));
    EXPECT_TRUE(
        gtk_widget_has_focus(static_cast<GtkWidget*>(TheBrowser().View()->GetNativeBackend())));
    EXPECT_EQ(Bar().Status(), "");  // a reopened bar shows no count of before
    // F3 in the page opens the bar again with the last search.
    FocusPage();
    Key(WXK_F3);
    ASSERT_TRUE(WaitFor([&] { return Bar().IsShown(); }));
    EXPECT_TRUE(StatusBecomes("1 von " + std::to_string(exact) + " Treffern"));
    // The current match is drawn orange while the bar is open, the page's
    // own selections as before once it is closed.
    const char* selection = "getComputedStyle(document.body, '::selection').backgroundColor";
    EXPECT_EQ(InContent(selection), "\"rgb(255, 150, 50)\"");
    // What the page does not hold.
    sim.Text("xq");
    EXPECT_TRUE(StatusBecomes("Nicht gefunden"));
    // After Escape the reader's keys work at once: Alt+Left goes back.
    Key(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !Bar().IsShown(); }));
    EXPECT_NE(InContent(selection), "\"rgb(255, 150, 50)\"");
    const size_t before = loads.size();
    Key(WXK_LEFT, wxMOD_ALT);
    EXPECT_TRUE(gui::WaitForLoad(loads, "/daten/index.htm", before));
}

// WebKit searches on from the caret where the reader clicked: the count says
// which match that is, stepping on and back from there.
TEST_F(Reader, TheFindBarCountsTheMatchesFromWhereTheReaderClicked) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    const int all = Occurrences("schutz", false);
    ASSERT_GT(all, 4);
    FocusPage();
    // The caret after the third match, as a click there puts it.
    auto seen = InContent(
        "(function () { var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT),"
        " n, seen = 0; while ((n = w.nextNode())) { var t = n.data.toLowerCase(), at = -1;"
        " while ((at = t.indexOf('schutz', at + 1)) >= 0)"
        " if (++seen == 3) getSelection().collapse(n, at + 6); } return seen; })()");
    ASSERT_EQ(seen, std::to_string(all));  // each match inside one text
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Bar().IsShown() && Bar().HasFocusInside(); }));
    wxUIActionSimulator sim;
    sim.Text("schutz");
    const std::string of = " von " + std::to_string(all) + " Treffern";
    EXPECT_TRUE(StatusBecomes("4" + of));
    // Every match is marked, the current one selected.
    EXPECT_TRUE(WaitFor([&] { return HighlightedPixels() > 500; })) << HighlightedPixels();
    Key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_TRUE(StatusBecomes("3" + of));
    Key(WXK_RETURN, wxMOD_SHIFT);
    Key(WXK_RETURN, wxMOD_SHIFT);
    Key(WXK_RETURN, wxMOD_SHIFT);
    EXPECT_TRUE(StatusBecomes(std::to_string(all) + of));
    Key(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return HighlightedPixels() == 0; })) << HighlightedPixels();
}

TEST_F(Reader, BrowserKeysAndMouseButtonsGoBackForwardZoomAndReload) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    Open("kapitel1/verantwortung.htm");
    FocusPage();
    size_t before = loads.size();
    Key(WXK_LEFT, wxMOD_ALT);
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/arbeitsschutzgesetz.htm", before));
    before = loads.size();
    Key(WXK_RIGHT, wxMOD_ALT);
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/verantwortung.htm", before));
    before = loads.size();
    FocusPage();
    PressPointerButton(8);  // the mouse's back button
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/arbeitsschutzgesetz.htm", before));
    before = loads.size();
    PressPointerButton(9);
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/verantwortung.htm", before));

    // Zoom steps run the zoom commands: 125 %, 150 %, back to 100 %, 75 %.
    FocusPage();
    const double normal = ContentWidth();
    ASSERT_GT(normal, 0);
    auto zoomed = [&](double percent) {
        return WaitFor([&] { return std::abs(ContentWidth() - normal * 100 / percent) <= 2; });
    };
    Key(WXK_NUMPAD_ADD, wxMOD_CONTROL);
    EXPECT_TRUE(zoomed(125));
    Key('+', wxMOD_CONTROL);
    EXPECT_TRUE(zoomed(150));
    Key('0', wxMOD_CONTROL);
    EXPECT_TRUE(zoomed(100));
    Key('-', wxMOD_CONTROL);
    EXPECT_TRUE(zoomed(75));
    // Ctrl with the wheel: up is larger.
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_CONTROL);
    PressPointerButton(4);
    sim.KeyUp(WXK_CONTROL);
    Settle();
    EXPECT_TRUE(zoomed(100));
    wxMenuItem* hundred = MenuItem("Ansicht", "100 %");
    ASSERT_NE(hundred, nullptr);
    TheFrame().GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(hundred->IsChecked());

    // Ctrl+R loads the content page again.
    InContent("window.marker = 'vorher'");
    before = loads.size();
    Key('R', wxMOD_CONTROL);
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/verantwortung.htm", before));
    EXPECT_EQ(InContent("typeof window.marker"), "\"undefined\"");
}

TEST_F(Reader, TheMenusShowTheTextSizeAndZoomInEffect) {
    wxMenuItem* large = MenuItem("Ansicht", "Gro\u00df");
    wxMenuItem* medium = MenuItem("Ansicht", "Mittel");
    wxMenuItem* twice = MenuItem("Ansicht", "200 %");
    wxMenuItem* hundred = MenuItem("Ansicht", "100 %");
    ASSERT_TRUE(large && medium && twice && hundred);
    for (wxMenuItem* item : {large, medium, twice, hundred}) EXPECT_TRUE(item->IsRadio());
    TheFrame().GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(medium->IsChecked());
    EXPECT_TRUE(hundred->IsChecked());
    Click(twice);
    EXPECT_TRUE(twice->IsChecked());
    EXPECT_FALSE(hundred->IsChecked());
    Click(large);
    EXPECT_TRUE(large->IsChecked());
    EXPECT_FALSE(medium->IsChecked());
    EXPECT_TRUE(hundred->IsChecked());  // the text size took the page back to 100 %
}

class ContextMenu : public Reader {
  protected:
    std::vector<std::string> labels;
    void TearDown() override {
        // A menu left open goes first.
        Key(WXK_ESCAPE);
        Reader::TearDown();
    }
    // Right-clicks the content frame's element that selector finds and waits for the menu.
    bool RightClick(const std::string& selector) {
        auto at = InContent(
            "(function (r) { return [Math.round(r.left + 8), Math.round(r.top + "
            "r.height / 2)]; })(document.querySelector('" +
            selector + "').getBoundingClientRect())");
        if (!at) return false;
        int x = 0, y = 0;
        if (sscanf(at->c_str(), "[%d,%d]", &x, &y) != 2) return false;
        labels.clear();
        wxUIActionSimulator sim;
        sim.MouseMove(TheBrowser().View()->GetScreenPosition() + wxPoint(x, y));
        Settle();
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        return WaitFor([&] {
            labels = gui::ShownMenuLabels();
            return !labels.empty();
        });
    }
    // Chooses the item with that label from the open menu with the keyboard.
    void Choose(const std::string& label) {
        auto it = std::find(labels.begin(), labels.end(), label);
        ASSERT_NE(it, labels.end()) << label;
        for (auto i = labels.begin(); i <= it; ++i) Key(WXK_DOWN);
        Key(WXK_RETURN);
    }
};

TEST_F(ContextMenu, OffersTheReadersItemsInGerman) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    ASSERT_TRUE(RightClick("p.kopf a"));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Link \u00f6ffnen", "Link in neuem Fenster \u00f6ffnen",
                                        "Link-Adresse kopieren", "Lesezeichen hinzuf\u00fcgen",
                                        "Drucken\u2026"}));
    Key(WXK_ESCAPE);
    // On the page: back, reload, the page in a new window.
    ASSERT_TRUE(RightClick("h2"));
    EXPECT_EQ(labels, (std::vector<std::string>{"Zur\u00fcck", "Neu laden",
                                                "Seite in neuem Fenster \u00f6ffnen",
                                                "Lesezeichen hinzuf\u00fcgen", "Drucken\u2026"}));
    InContent("window.marker = 'vorher'");
    const size_t before = loads.size();
    Choose("Neu laden");
    ASSERT_TRUE(gui::WaitForLoad(loads, "/kapitel1/arbeitsschutzgesetz.htm", before));
    EXPECT_EQ(InContent("typeof window.marker"), "\"undefined\"");
}

TEST_F(ContextMenu, ASelectionIsSearchedInTheWork) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    InContent("getSelection().selectAllChildren(document.querySelector('h2:nth-of-type(2)'))");
    ASSERT_TRUE(RightClick("h2:nth-of-type(2)"));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Kopieren", "\u201eGrundpflichten\u201c im Werk suchen",
                                        "Lesezeichen hinzuf\u00fcgen", "Drucken\u2026"}));
    Choose("\u201eGrundpflichten\u201c im Werk suchen");
    // The search runs at once with the selection, as the pages' preset search does.
    ASSERT_TRUE(WaitFor([] { return theApp->Search()->Hits().Window() != nullptr; }));
    EXPECT_EQ(theApp->Search()->State().queryText, "Grundpflichten");
    EXPECT_FALSE(theApp->Search()->State().results.empty());
}

// "Dunkel": a page of each chapter on the screen has a dark ground and light
// text at a contrast of at least 7:1 (the demo's own dark styles); "Hell"
// brings the light pages back, and the choice is kept for the next start.
TEST_F(Reader, DarkPagesOfEveryChapterAreReadable) {
    const char* pages[] = {"kapitel1/arbeitsschutzgesetz.htm",
                           "kapitel2/laerm.htm",
                           "kapitel3/lagerung.htm",
                           "kapitel4/leitern.htm",
                           "kapitel5/erste_hilfe.htm",
                           "kapitel6/formular.htm"};
    Click(MenuItem("Ansicht", "Dunkel"));
    EXPECT_TRUE(TheFrame().Commands().IsChecked(461));
    auto* view = static_cast<WebKitWebView*>(TheBrowser().View()->GetNativeBackend());
    for (const char* page : pages) {
        Open(page);
        ASSERT_TRUE(WaitFor([&] {
            return InContent("getComputedStyle(document.body).backgroundColor") ==
                   "\"rgb(21, 25, 28)\"";
        })) << page;
        // Once painted: a dark ground, light text, 7:1 at least.
        gui::ScreenColours colours;
        EXPECT_TRUE(WaitFor([&] {
            colours = gui::ColoursOfPage(view);
            return colours.ground < 0.05 && colours.text > colours.ground &&
                   colours.Contrast() >= 7.0;
        })) << page
            << ": ground " << colours.ground << ", text " << colours.text;
    }
    Click(MenuItem("Ansicht", "Hell"));
    EXPECT_TRUE(TheFrame().Commands().IsChecked(460));
    Open(pages[0]);
    EXPECT_EQ(InContent("getComputedStyle(document.body).backgroundColor"),
              "\"rgb(253, 253, 251)\"");
    gui::ScreenColours light;
    EXPECT_TRUE(WaitFor(
        [&] {
            light = gui::ColoursOfPage(view);
            return light.ground > 0.9 && light.Contrast() >= 7.0;
        },
        std::chrono::seconds(5)))
        << light.ground << " " << light.text;
}

// The page has the keyboard from the start and again after a dialog, so
// that PageDown scrolls the page at once.
TEST_F(Reader, ThePageHasTheKeyboardAtStartAndAfterADialog) {
    auto* page = static_cast<GtkWidget*>(TheBrowser().View()->GetNativeBackend());
    const auto scrolled = [&] {
        const auto y = InContent("String(window.scrollY > 0)");
        return y && *y == "\"true\"";
    };
    const auto pageFocused = [&] {
        return gtk_widget_has_focus(page) && InContent("document.hasFocus()") == "true";
    };
    // The frameset's content frame, where the keys scroll the page.
    ASSERT_TRUE(WaitFor(pageFocused));
    Key(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitFor(scrolled));
    InContent("window.scrollTo(0, 0)");
    WhenShown<HistoryDialogView> dialog([&](HistoryDialogView*) { Key(WXK_ESCAPE); });
    Click(MenuItem("Lesezeichen", "Verlauf..."));
    EXPECT_TRUE(dialog.Done());
    ASSERT_TRUE(WaitFor(pageFocused));
    Key(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitFor(scrolled));
}

TEST_F(Reader, TheBookmarkDialogDeletesWithTheDeleteKey) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    Click(MenuItem("Lesezeichen", "Lesezeichen hinzuf\u00fcgen"));
    Open("kapitel1/verantwortung.htm");
    Click(MenuItem("Lesezeichen", "Lesezeichen hinzuf\u00fcgen"));
    ASSERT_EQ(TheFrame().BookmarkTable().MenuItems().size(), 2u);
    std::vector<wxString> left;
    WhenShown<BookmarkDialogView> dialog([&](BookmarkDialogView* d) {
        auto* list = dynamic_cast<wxListBox*>(d->FindWindow(101));
        list->SetFocus();
        list->SetSelection(0);
        Settle();
        Key(WXK_DELETE);
        for (unsigned i = 0; i < list->GetCount(); ++i) left.push_back(list->GetString(i));
        d->EndModal(wxID_CANCEL);
    });
    Click(MenuItem("Lesezeichen", "Lesezeichen verwalten..."));
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(TheFrame().BookmarkTable().MenuItems().size(), 1u);
}

// What a screen reader finds in a window: every field, choice, list, table
// and status bar as "role: name", the name as AT-SPI reads it through ATK.
void Readable(GtkWidget* widget, std::vector<std::string>& found) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const AtkRole role = atk_object_get_role(accessible);
    if (GTK_IS_ENTRY(widget) || GTK_IS_COMBO_BOX(widget) || GTK_IS_TREE_VIEW(widget) ||
        GTK_IS_LIST_BOX(widget) || role == ATK_ROLE_STATUSBAR) {
        const char* name = atk_object_get_name(accessible);
        found.push_back(std::string(atk_role_get_name(role)) + ": " + (name ? name : ""));
    }
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) Readable(GTK_WIDGET(c->data), found);
    g_list_free(children);
}

std::vector<std::string> ReadableIn(wxWindow* window) {
    std::vector<std::string> found;
    Readable(static_cast<GtkWidget*>(window->GetHandle()), found);
    std::sort(found.begin(), found.end());
    return found;
}

// Reads the next modal dialog, built and about to be shown, and closes it
// unshown (the toolkit's file dialog never counts as a shown window).
class ReadModal : public wxModalDialogHook {
  public:
    explicit ReadModal(std::vector<std::string>& found) : found_(found) { Register(); }
    ~ReadModal() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (done) return wxID_NONE;
        found_ = ReadableIn(dialog);
        done = true;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    bool done = false;

  private:
    std::vector<std::string>& found_;
};

TEST_F(Reader, ScreenReadersReadEveryControlOfEveryWindowByItsName) {
    Open("kapitel1/arbeitsschutzgesetz.htm");
    Click(MenuItem("Lesezeichen", "Lesezeichen hinzuf\u00fcgen"));
    auto command = [this](int id) {
        return [this, id] {
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetEventObject(&TheFrame());
            TheFrame().GetEventHandler()->ProcessEvent(event);
        };
    };
    struct Window {
        const char* what;
        std::function<void()> open;  // empty: the main window itself
        std::vector<std::string> names;
        bool onlyThese;  // false: the toolkit's own dialog, its texts in its language
    };
    const Window windows[] = {
        {"main window", {}, {"statusbar: Bereit", "text: Suchen:"}, true},
        {"Suchen",
         [] { theApp->View()->Content().SendPageCommand(10100); },
         {"combo box: Suchen in:",
          "table: Mit Doppelklick k\u00f6nnen Sie einen Begriff aus der Liste ausw\u00e4hlen.",
          "text: Geben Sie einen Begriff oder einen Teil des zu suchenden Begriffs ein:"},
         true},
        {"Bisherige Themen", command(cmd::kHistoryDialog), {"table: Bisherige Themen"}, true},
        {"Lesezeichen", command(cmd::kBookmarkDialog), {"table: Lesezeichen"}, true},
        {"Info", command(cmd::kAbout), {}, true},
        {"\u00d6ffnen", command(cmd::kOpen), {"combo box: Dateityp", "list box: Orte"}, false},
        {"Speichern unter", command(cmd::kFileSaveAs), {"combo box: Dateityp"}, false},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        std::vector<std::string> found;
        if (!w.open) {
            found = ReadableIn(&TheFrame());
        } else {
            ReadModal hook(found);
            w.open();
            ASSERT_TRUE(WaitFor([&] { return hook.done; }));
            Settle();
        }
        for (const std::string& f : found) EXPECT_NE(f.back(), ' ') << "unnamed: " << f;
        if (w.onlyThese) {
            EXPECT_EQ(found, w.names);
        } else {
            for (const std::string& name : w.names)
                EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name;
        }
    }
    // The result window, which is not modal, reads its table by the search.
    theApp->Search()->StartSearchWithText("Vibration");
    ASSERT_TRUE(WaitFor([] { return theApp->SearchWindows()->ResultView() != nullptr; }));
    EXPECT_EQ(ReadableIn(theApp->SearchWindows()->ResultView()),
              std::vector<std::string>{"table: Suchbegriff: Vibration"});
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
