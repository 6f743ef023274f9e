// The library under a virtual display: its page driven by keys, what a
// screen reader reads of it, adding and removing works; and the search across
// works from a work's window, with its column "Werk" and a hit of the work
// itself opened at its highlight.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>

#include "fakes/config_home.h"
#include "fakes/temp_dir.h"
#include "gui_support/gui_support.h"
#include "library/library_wx.h"
#include "platform/cp1252.h"
#include "searchui/hit_location.h"
#include "searchui/search_dialog_view.h"
#include "shell/wx/app_view.h"
#include "shell/wx/dialogs_wx.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

CtarvikApp* theApp = nullptr;
using gui::Pump;
using gui::WaitFor;

std::string Utf8Of(const wxString& s) {
    return s.utf8_string();
}

std::string ReadName(wxWindow* control) {
    AtkObject* accessible = gtk_widget_get_accessible(control->GetConnectWidget());
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

std::vector<wxButton*> Buttons(wxWindow* parent) {
    std::vector<wxButton*> buttons;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(child)) buttons.push_back(b);
        for (wxButton* inner : Buttons(child)) buttons.push_back(inner);
    }
    return buttons;
}

// A second work: the demo's files linked into a folder of its own, with an id
// and title of its own.
std::string SecondWork(const testing::TempDir& dir, const std::string& title) {
    namespace fs = std::filesystem;
    const std::string root = dir.Path() + "zweites";
    fs::create_directories(root);
    fs::copy(std::string(TARVIK_DEMO_WORK) + "/daten", root + "/daten",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::create_directories(root + "/programm");
    for (const auto& entry : fs::directory_iterator(std::string(TARVIK_DEMO_WORK) + "/programm")) {
        const std::string name = entry.path().filename().string();
        if (name == "tarvik" || name == "tarvik.ini") continue;
        fs::copy(entry.path(), root + "/programm/" + name,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    dir.Write("zweites/programm/tarvik.ini",
              "[Optionen]\nMenu=menu.txt\n[Werk]\nKennung=zweites\nTitel=" + title + "\n");
    return root + "/programm/";
}

// Runs the person's part once the search dialog is shown, inside its modal loop.
class WhenSearchDialogShown : public wxTimer {
  public:
    explicit WhenSearchDialogShown(std::function<void(SearchDialogWx&)> person)
        : person_(std::move(person)) {
        Start(20);
    }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<SearchDialogWx*>(w);
            if (!dialog || !dialog->IsShown()) continue;
            Stop();
            person_(*dialog);
            if (::testing::Test::HasFatalFailure() && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            done = true;
            return;
        }
    }
    bool done = false;

  private:
    std::function<void(SearchDialogWx&)> person_;
};

template <class T>
T* ChildWith(wxWindow* parent, const std::string& label) {
    for (wxWindow* child : parent->GetChildren())
        if (auto* c = dynamic_cast<T*>(child); c && Utf8Of(c->GetLabel()) == label) return c;
    return nullptr;
}

class Library : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(TARVIK_DEMO_WORK) + "/daten/index_tvk.html"))
            GTEST_SKIP() << "the demo work is not assembled";
        demo = NormalProgramDir(std::string(TARVIK_DEMO_WORK) + "/programm");
        second = SecondWork(dir, "Zweites Werk");
        libraryPath = dir.Path() + "data/Velmora/bibliothek";
        env = [this](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_RUNTIME_DIR") return dir.Path() + "run";
            if (name == "XDG_CONFIG_HOME") return dir.Path() + "config";
            return std::nullopt;
        };
        std::filesystem::create_directories(dir.Path() + "run");
        std::filesystem::permissions(dir.Path() + "run", std::filesystem::perms::owner_all);
    }
    testing::TempDir dir;
    std::string demo, second, libraryPath;
    Environment env;
};

TEST_F(Library, ThePageListsTheWorksAndIsDrivenByKeys) {
    ASSERT_TRUE(AddWorkToLibrary(libraryPath, LibraryWorkOf(demo)).Ok());
    ASSERT_TRUE(AddWorkToLibrary(libraryPath, LibraryWorkOf(second)).Ok());
    std::vector<std::vector<std::string>> started;
    LibraryFrame* frame = nullptr;
    WxDialogs dialogs([&]() -> wxWindow* { return frame; });
    frame = new LibraryFrame(dialogs, {libraryPath, env, [&](const std::vector<std::string>& a) {
                                           started.push_back(a);
                                           return true;
                                       }});
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen() && frame->IsActive(); }));
    EXPECT_EQ(Utf8Of(frame->GetTitle()), "Bibliothek");

    // Each work: its title, an open and a remove button named for the reader.
    std::vector<std::string> names;
    for (wxButton* b : Buttons(frame)) names.push_back(ReadName(b));
    const std::vector<std::string> expected = {
        "Öffnen: Arbeitsschutz kompakt",
        "Aus der Bibliothek entfernen: Arbeitsschutz kompakt",
        "Öffnen: Zweites Werk",
        "Aus der Bibliothek entfernen: Zweites Werk",
        "Werk hinzufügen…",
        "In allen Werken suchen…",
        "Schließen"};
    EXPECT_EQ(names, expected);

    // The first open button has the focus: Return opens the work in an instance of its own.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Buttons(frame)[0]; }));
    wxUIActionSimulator sim;
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return !started.empty(); }));
    EXPECT_EQ(started[0], (std::vector<std::string>{"--program-dir", demo}));

    // Tab to the second work's remove button; the question is answered yes.
    for (int i = 0; i < 3; ++i) sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Buttons(frame)[3]; }));
    wxTEST_DIALOG(
        {
            sim.Char(WXK_SPACE);
            ASSERT_TRUE(WaitFor([&] { return frame->Page().Rows().size() == 1; }));
        },
        wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(std::filesystem::exists(second + "tarvik.ini"));  // its files stay
    // One work left: nothing to search across.
    ASSERT_TRUE(WaitFor([&] {
        for (wxButton* b : Buttons(frame))
            if (ReadName(b) == "In allen Werken suchen…") return !b->IsShown();
        return false;
    }));

    // Adding: a folder that is no work is refused with the reason; the folder
    // above a program folder names its work.
    std::string seen;
    wxTEST_DIALOG(frame->AddFolder(dir.Path() + "run"),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("not a work"));
    EXPECT_EQ(frame->Page().Rows().size(), 1u);
    frame->AddFolder(dir.Path() + "zweites");
    ASSERT_EQ(frame->Page().Rows().size(), 2u);
    EXPECT_EQ(frame->Page().Rows()[1].work.id, "zweites");
    frame->Destroy();
    for (int i = 0; i < 20; ++i) Pump();
}

TEST_F(Library, AWorkSearchesAllWorksAndOpensItsOwnHitAtTheHighlight) {
    ASSERT_TRUE(AddWorkToLibrary(libraryPath, LibraryWorkOf(demo)).Ok());
    ASSERT_TRUE(AddWorkToLibrary(libraryPath, LibraryWorkOf(second)).Ok());
    ProgramOptions options;
    options.executablePath = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    options.env = env;
    options.libraryPath = libraryPath;
    options.registerOpenWork = true;
    theApp->SetOptions(options);
    ASSERT_TRUE(theApp->InitInstance());
    std::vector<DocumentLoad> loads;
    theApp->Events().AddLoadObserver([&](const DocumentLoad& l) { loads.push_back(l); });
    ASSERT_TRUE(gui::WaitForLoad(loads, "/daten/index.htm"));

    // The menu offers the search across works next to the work's own search.
    wxMenuItem* item = theApp->MainWindow()->GetMenuBar()->FindItem(cmd::kSearchAllWorks);
    ASSERT_TRUE(item);
    EXPECT_EQ(Utf8Of(item->GetItemLabelText()), "In allen Werken suchen…");
    // The instance is open in the library's eyes.
    EXPECT_TRUE(OpenInstanceOf(env, demo).has_value());

    CrossSearchWindows& cross = *theApp->CrossWindows();
    cross.Search(ReadLibrary(libraryPath).works, "L\xE4rm", 2);
    ASSERT_TRUE(cross.ResultView());
    const CrossResults& results = *cross.Results();
    ASSERT_EQ(results.RowCount(), 28u);
    EXPECT_EQ(results.CellText(0, kCrossWorkColumn), "Arbeitsschutz kompakt");
    EXPECT_EQ(results.CellText(14, kCrossWorkColumn), "Zweites Werk");
    EXPECT_EQ(results.CellText(14, kCrossRankColumn), "1");
    EXPECT_EQ(results.WorkLines(),
              (std::vector<std::string>{"Arbeitsschutz kompakt: 14 Fundstellen",
                                        "Zweites Werk: 14 Fundstellen"}));
    EXPECT_EQ(Utf8Of(cross.ResultView()->GetTitle()), "Suchergebnis (28 Fundstellen)");
    wxDataViewCtrl* list = nullptr;
    for (wxWindow* child : cross.ResultView()->GetChildren())
        if (auto* l = dynamic_cast<wxDataViewCtrl*>(child)) list = l;
    ASSERT_TRUE(list);
    EXPECT_EQ(Utf8Of(list->GetColumn(0)->GetTitle()), "Werk");

    // Return on the third row: the work's own hit, opened here with its highlight.
    list->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return list->HasFocus(); }));
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    sim.Char(WXK_DOWN);
    const size_t before = loads.size();
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(gui::WaitForLoad(loads, "#hl_L%C3%A4rm", before));

    // Another instance's request (the library's "Öffnen" of an open work, or
    // a hit of this work opened from elsewhere) arrives by signal.
    const SearchResult& secondHit = results.Search().State(0).results[1];
    const std::optional<std::string> secondPage =
        ReadDocumentPath(theApp->DialogsPort(), secondHit.documentNumber, demo);
    ASSERT_TRUE(secondPage);
    std::string tail = secondPage->substr(secondPage->rfind('\\') + 1);
    const size_t beforeRequest = loads.size();
    ASSERT_TRUE(SendWorkRequest(env, demo, {secondHit.documentNumber, "Vibration"}));
    EXPECT_TRUE(gui::WaitForLoad(loads, tail + "#hl_Vibration", beforeRequest));

    // The search dialog offers the choice; chosen, the query runs in every work.
    cross.CloseResults();
    WhenSearchDialogShown person([&](SearchDialogWx& d) {
        wxCheckBox* all = ChildWith<wxCheckBox>(&d, "In allen &Werken suchen");
        ASSERT_TRUE(all);
        all->SetValue(true);
        wxTextCtrl* field = nullptr;
        for (wxWindow* child : d.GetChildren())
            if (auto* f = dynamic_cast<wxTextCtrl*>(child)) field = f;
        ASSERT_TRUE(field);
        field->ChangeValue(wxString::FromUTF8("Vibration"));
        if (const char* shots = std::getenv("TARVIK_SCREENSHOTS")) {
            for (int i = 0; i < 30; ++i) Pump();
            wxExecute(wxString::FromUTF8("import -window root " + std::string(shots) +
                                         "/library-search-dialog.png"),
                      wxEXEC_SYNC);
        }
        wxButton* start = ChildWith<wxButton>(&d, "&Suche starten");
        ASSERT_TRUE(start);
        wxCommandEvent press(wxEVT_BUTTON, start->GetId());
        press.SetEventObject(start);
        start->ProcessWindowEvent(press);
    });
    theApp->Search()->OpenSearchDialog();
    ASSERT_TRUE(WaitFor([&] { return person.done && cross.ResultView() != nullptr; }));
    EXPECT_EQ(cross.Results()->TermLine(), "Suchbegriff: Vibration");
    EXPECT_EQ(cross.Results()->WorkLines().size(), 2u);

    // A damaged work is named and skipped; the other still answers.
    std::filesystem::remove(second + "index/dateien.idx");
    cross.Search(ReadLibrary(libraryPath).works, "L\xE4rm", 2);
    ASSERT_TRUE(cross.Results());
    EXPECT_EQ(cross.Results()->RowCount(), 14u);
    EXPECT_EQ(cross.Results()->WorkLines()[1],
              "Zweites Werk: nicht durchsucht \x96 Fehler 11 aufgetreten: index/dateien.idx fehlt "
              "oder ist nicht lesbar");

    theApp->MainWindow()->Destroy();
    WaitFor([] { return theApp->MainWindow() == nullptr; });
    for (int i = 0; i < 20; ++i) Pump();
}

TEST_F(Library, AWorkStartedForAHitOpensItOnceTheStartPageIsShown) {
    const std::optional<std::string> page = ReadDocumentPath(theApp->DialogsPort(), 3, demo);
    ASSERT_TRUE(page);
    ProgramOptions options;
    options.executablePath = std::string(TARVIK_DEMO_WORK) + "/programm/tarvik";
    options.env = env;
    options.openHit = WorkRequest{3, "L\xC3\xA4rm"};
    theApp->SetOptions(options);
    ASSERT_TRUE(theApp->InitInstance());
    std::vector<DocumentLoad> loads;
    theApp->Events().AddLoadObserver([&](const DocumentLoad& l) { loads.push_back(l); });
    EXPECT_TRUE(gui::WaitForLoad(loads, page->substr(page->rfind('\\') + 1) + "#hl_L%C3%A4rm"));
    // Without a library the work's menu is as ever.
    EXPECT_FALSE(theApp->MainWindow()->GetMenuBar()->FindItem(cmd::kSearchAllWorks));
    theApp->MainWindow()->Destroy();
    WaitFor([] { return theApp->MainWindow() == nullptr; });
    for (int i = 0; i < 20; ++i) Pump();
}

}  // namespace
}  // namespace tarvik

int main(int argc, char** argv) {
    tarvik::theApp = new tarvik::CtarvikApp(tarvik::ProgramOptions{});
    return tarvik::gui::RunGuiTests(argc, argv, tarvik::theApp);
}
