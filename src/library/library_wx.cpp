/*
 * Builds the library page, the query dialog and the hit list from wxWidgets controls and passes
 * what the person does to the classes behind them. LibraryFrame polls its LibraryPage and rebuilds
 * the rows when they changed. Its search button hands the works to CrossSearchWindows, which asks
 * for a query in CrossSearchDialog, runs it and shows the hits in CrossResultView. An activated
 * hit returns through OpenRow to the frame's callback, which opens the work at that document. The
 * search side speaks Windows-1252 and wxWidgets Unicode, so strings are converted wherever they
 * cross.
 */
#include "library/library_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "platform/cp1252.h"
#include "resources/accessible_wx.h"
#include "search/suggestions.h"
#include "searchui/search_action.h"

namespace tarvik {
namespace {

wxString Shown(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

std::string Core(const wxString& text) {
    return Utf8ToCp1252(text.utf8_string());
}

// For texts that are UTF-8 already, such as titles and program folders; Shown would convert them a
// second time.
wxString Utf8(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

// The query with suggestions from every work; the refresh comes with the
// second tick of 100 ms after the last change, as in the search dialog.
class CrossSearchDialog : public wxDialog {
  public:
    // The dialog keeps only a reference to the search, which has to outlive it.
    CrossSearchDialog(wxWindow* owner, const CrossSearch& search, const std::string& query,
                      int wholeWords)
        : wxDialog(owner, wxID_ANY, Shown(kSearchAllWorksText)), search_(search) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(
            this, wxID_ANY,
            Shown("&Geben Sie einen Begriff oder einen Teil des zu suchenden Begriffs ein:"));
        field_ = new wxTextCtrl(this, wxID_ANY, Shown(query), wxDefaultPosition, wxSize(360, -1),
                                wxTE_PROCESS_ENTER);
        whole_ = new wxCheckBox(this, wxID_ANY, Shown("&Nur ganze W\xF6rter suchen"));
        // 1 ticks the box and 2 leaves it clear; WholeWords() returns the same two values.
        whole_->SetValue(wholeWords == 1);
        auto* listLabel = new wxStaticText(
            this, wxID_ANY, Shown("&Begriffe aller Werke (mit Doppelklick ausw\xE4hlen):"));
        list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 220));
        // GetLabelText leaves out the "&" that marks the access key, so it is not read aloud.
        NameForScreenReaders(list_, listLabel->GetLabelText());
        sizer->Add(label, 0, wxALL, 8);
        sizer->Add(field_, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
        sizer->Add(whole_, 0, wxALL, 8);
        sizer->Add(listLabel, 0, wxLEFT | wxRIGHT, 8);
        sizer->Add(list_, 1, wxALL | wxEXPAND, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* start = new wxButton(this, wxID_OK, Shown("&Suche starten"));
        start->SetDefault();
        buttons->Add(start, 0, wxRIGHT, 8);
        buttons->Add(new wxButton(this, wxID_CANCEL, Shown("Abbrechen")));
        sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
        SetSizerAndFit(sizer);
        field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { changes_ = 1; });
        // With wxTE_PROCESS_ENTER the field receives Enter itself instead of the default button,
        // so the dialog is ended here.
        field_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
        list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { TakeWord(); });
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, timer_.GetId());
        timer_.Start(100);
        // A query carried over from the last search counts as a change, so its suggestions appear
        // without typing.
        changes_ = query.empty() ? 0 : 1;
        field_->SetFocus();
    }
    // Cut after the conversion: in Windows-1252 a character is one byte, so the limit cannot split
    // one.
    std::string Query() const { return Core(field_->GetValue()).substr(0, kMaxTypedQuery); }
    int WholeWords() const { return whole_->GetValue() ? 1 : 2; }

  private:
    // Waits for a pause in typing. A key at 30 ms sets changes_ to 1, the tick at 100 ms makes it
    // 2 and the tick at 200 ms fetches the words; another key at 150 ms sets it back to 1, and the
    // fetch moves to 300 ms.
    void Tick() {
        if (changes_ == 1) {
            changes_ = 2;
            return;
        }
        if (changes_ != 2) return;
        changes_ = 0;
        const std::string prefix = Core(field_->GetValue()).substr(0, kMaxTypedPrefix);
        // Nothing is looked up for such a prefix, and the list keeps the words it showed before.
        if (prefix.empty() || prefix[0] == ' ') return;
        words_ = search_.Suggestions(prefix);
        wxArrayString shown;
        for (const std::string& line : words_) {
            // A line may carry a second part after a tab: "Haus", tab, "7" is shown as "Haus (7)".
            // words_ keeps the raw line at the same index, which TakeWord relies on.
            const size_t tab = line.find('\t');
            shown.Add(tab == std::string::npos
                          ? Shown(line)
                          : Shown(line.substr(0, tab) + " (" + line.substr(tab + 1) + ")"));
        }
        list_->Set(shown);
        if (!shown.empty()) list_->SetSelection(0);
    }
    void TakeWord() {
        const int k = list_->GetSelection();
        // Without a selection GetSelection gives wxNOT_FOUND, which is -1.
        if (k < 0 || static_cast<size_t>(k) >= words_.size()) return;
        // Without a tab find gives npos and substr takes the whole line. SetValue sends
        // wxEVT_TEXT, so the suggestions are fetched again for the word taken.
        field_->SetValue(Shown(words_[k].substr(0, words_[k].find('\t'))));
        field_->SetFocus();
        field_->SetInsertionPointEnd();
    }

    const CrossSearch& search_;
    wxTextCtrl* field_;
    wxCheckBox* whole_;
    wxListBox* list_;
    wxTimer timer_{this};
    // 0: nothing to fetch; 1: changed since the last tick; 2: one tick has passed without a
    // change.
    int changes_ = 0;
    std::vector<std::string> words_;
};

// Gives the list its cells on demand from the results instead of copying them. The row count is
// fixed at construction and the results are held by reference, so they must neither change nor go
// while the model is in use.
class CrossHitModel : public wxDataViewVirtualListModel {
  public:
    explicit CrossHitModel(const CrossResults& results)
        : wxDataViewVirtualListModel(static_cast<unsigned>(results.RowCount())),
          results_(results) {}
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
        value = Shown(results_.CellText(row, static_cast<int>(column)));
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

  private:
    const CrossResults& results_;
};

}  // namespace

// The hits of all works in one list, with the count per work above it.
class CrossResultView : public wxDialog {
  public:
    CrossResultView(wxWindow* owner, CrossSearchWindows& windows, const CrossResults& results)
        : wxDialog(owner, wxID_ANY, Shown(results.Caption()), wxDefaultPosition, wxSize(720, 560),
                   wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                       wxCLOSE_BOX),
          windows_(windows) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        term_ = new wxStaticText(this, wxID_ANY, Shown(results.TermLine()));
        // One label holds the lines of all works; the line break goes before every line but the
        // first.
        std::string perWork;
        for (const std::string& line : results.WorkLines())
            perWork += (perWork.empty() ? "" : "\n") + line;
        works_ = new wxStaticText(this, wxID_ANY, Shown(perWork));
        list_ = new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxDV_SINGLE | wxBORDER_THEME);
        // The pointer takes over the reference the model is created with; AssociateModel adds one
        // for the control.
        model_ = new CrossHitModel(results);
        list_->AssociateModel(model_.get());
        // The column's position in kCrossResultColumns is also its model column, which
        // GetValueByRow passes on to CellText.
        for (size_t c = 0; c < kCrossResultColumns.size(); ++c) {
            const bool rank = static_cast<int>(c) == kCrossRankColumn;
            auto* column = list_->AppendTextColumn(
                Shown(kCrossResultColumns[c].heading), static_cast<unsigned>(c),
                wxDATAVIEW_CELL_INERT, kCrossResultColumns[c].widthPixels,
                rank ? wxALIGN_RIGHT : wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
            column->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
        }
        NameForScreenReaders(list_, term_->GetLabelText() + " " + works_->GetLabelText());
        list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) {
            // GetRow turns the item into the model's row, the index that OpenRow expects.
            if (e.GetItem().IsOk()) windows_.OpenRow(model_->GetRow(e.GetItem()));
        });
        auto* close = new wxButton(this, wxID_CLOSE,
                                   Shown("&Schlie\xDF"
                                         "en"));
        auto* again = new wxButton(this, wxID_ANY, Shown("&Neue Suche..."));
        close->SetDefault();
        close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
        again->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The query dialog is modal, so it is put off until this handler has returned and the
            // view has been told to close. The empty list makes Prepare keep the works searched
            // last.
            CallAfter([&windows = windows_] { windows.Open({}); });
            Close();
        });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE) {
                Close();
                return;
            }
            // Without Skip the other keys would not reach the list and the buttons.
            e.Skip();
        });
        sizer->Add(term_, 0, wxALL, 6);
        sizer->Add(works_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
        sizer->Add(list_, 1, wxLEFT | wxRIGHT | wxEXPAND, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(close, 0, wxRIGHT, 12);
        buttons->Add(again);
        sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);
        SetSizer(sizer);
        Layout();
        // The list can be empty here: Search opens the window without hits when no work answered.
        if (results.RowCount() > 0) {
            const wxDataViewItem first = model_->GetItem(0);
            list_->SetCurrentItem(first);
            list_->Select(first);
        }
        Show();
        list_->SetFocus();
    }
    wxDataViewCtrl* HitList() const { return list_; }
    wxStaticText* WorkLines() const { return works_; }

  private:
    CrossSearchWindows& windows_;
    wxStaticText* term_;
    wxStaticText* works_;
    wxDataViewCtrl* list_;
    wxObjectDataPtr<CrossHitModel> model_;
};

// The owner is a function because it is asked anew for each dialog and result window.
CrossSearchWindows::CrossSearchWindows(Dialogs& dialogs, std::function<wxWindow*()> owner,
                                       OpenHit openHit)
    : dialogs_(dialogs), owner_(std::move(owner)), openHit_(std::move(openHit)) {}

wxDialog* CrossSearchWindows::ResultView() const {
    return view_;
}

CrossSearchWindows::~CrossSearchWindows() {
    if (view_) view_->Destroy();
}

// Makes sure search_ fits the works. An empty list means "as before", and an equal list keeps the
// search too. A difference in any field, or in the order, closes the result window, drops the
// results and builds a new search.
void CrossSearchWindows::Prepare(const std::vector<LibraryWork>& works) {
    if (!works.empty() && (!search_ || works != works_)) {
        if (view_) view_->Destroy();
        view_ = nullptr;
        results_.reset();
        works_ = works;
        // Built from the member and not from the argument, which belongs to the caller. Hits name
        // their work by its index in works_.
        search_ = std::make_unique<CrossSearch>(works_);
    }
}

std::vector<std::string> CrossSearchWindows::Suggestions(const std::vector<LibraryWork>& works,
                                                         const std::string& prefix) {
    Prepare(works);
    // There is no search as long as only empty lists have been passed.
    return search_ ? search_->Suggestions(prefix) : std::vector<std::string>{};
}

void CrossSearchWindows::Open(const std::vector<LibraryWork>& works) {
    Prepare(works);
    if (!search_) return;
    CrossSearchDialog dialog(owner_ ? owner_() : nullptr, *search_, lastQuery_, wholeWords_);
    if (dialog.ShowModal() != wxID_OK) return;
    // Passes works_ because the argument may be empty. Being equal to what is kept, it makes the
    // Prepare in Search do nothing.
    Search(works_, dialog.Query(), dialog.WholeWords());
}

void CrossSearchWindows::Search(const std::vector<LibraryWork>& works, const std::string& query,
                                int wholeWords) {
    Prepare(works);
    if (!search_) return;
    // Kept for the next dialog, which starts with this query and this setting.
    lastQuery_ = query;
    wholeWords_ = wholeWords;
    if (view_) view_->Destroy();
    view_ = nullptr;
    results_.reset();
    {
        // The block ends the wait cursor before a message or the result window appears.
        WaitCursor wait(dialogs_);
        search_->Run(query, wholeWords, 2);
    }
    bool answered = false;
    for (size_t k = 0; k < search_->WorkCount(); ++k)
        answered = answered || search_->Answer(k).Answered();
    // "Not found" is said only when at least one work answered. With no hits and no answer at all
    // the result window opens instead, with the line of each work above an empty list.
    if (search_->HitCount() == 0 && answered) {
        dialogs_.ShowMessage({"Der Suchausdruck '" + query + "' wurde in keinem Werk gefunden",
                              "Hinweis", Buttons::Ok, Icon::Information, Owner::Active});
        return;
    }
    ShowResults(query);
}

// Only the window goes; results_ stays until the next search or ShowResults replaces it.
void CrossSearchWindows::CloseResults() {
    if (view_) view_->Destroy();
    view_ = nullptr;
}

// Does not search again: the results are made anew from the answers search_ still holds, and an
// open window is replaced.
void CrossSearchWindows::ShowResults(const std::string& query) {
    if (!search_) return;
    CloseResults();
    results_ = std::make_unique<CrossResults>(*search_, query);
    view_ = new CrossResultView(owner_ ? owner_() : nullptr, *this, *results_);
    // A wxDialog shown without ShowModal is only hidden by default when closed, so it is destroyed
    // here.
    view_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (view_) view_->Destroy();
        view_ = nullptr;
    });
    // Also gone with its owner, the work's window.
    view_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child controls travel up to this handler too, and a top-level window
        // is deleted some time after Destroy, when view_ may already point to its successor. Only
        // the current window's own event clears the pointer.
        if (e.GetEventObject() == view_) view_ = nullptr;
        e.Skip();
    });
}

void CrossSearchWindows::OpenRow(size_t row) {
    if (!results_ || row >= results_->RowCount()) return;
    // hit.work picks the work, in works_ as well as in search_, and hit.hit the entry in that
    // work's own results.
    const CrossHit& hit = results_->Hit(row);
    const SearchState& state = search_->State(hit.work);
    if (openHit_)
        openHit_(works_[hit.work],
                 {state.results[hit.hit].documentNumber, Cp1252ToUtf8(state.queryText)});
}

// page_ is declared before cross_, so it exists before the callback that uses it and is destroyed
// after it.
LibraryFrame::LibraryFrame(Dialogs& dialogs, LibraryPage::Context context)
    : wxFrame(nullptr, wxID_ANY, Shown(kLibraryCaption), wxDefaultPosition, wxSize(640, 480)),
      dialogs_(dialogs),
      page_(dialogs, std::move(context)),
      cross_(
          dialogs, [this]() -> wxWindow* { return this; },
          [this](const LibraryWork& work, const WorkRequest& request) {
              // The row is looked up by folder at this moment, since rows may have moved since the
              // search. For a work removed meanwhile there is no row and nothing opens.
              if (auto row = page_.RowOf(work.programDir)) page_.Open(*row, request);
          }) {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(panel, wxID_ANY, Shown(kLibraryCaption));
    wxFont big = heading->GetFont();
    // Whole-number arithmetic: 9 points become 27 / 2 = 13.
    big.SetPointSize(big.GetPointSize() * 3 / 2);
    big.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(big);
    auto* intro = new wxStaticText(panel, wxID_ANY,
                                   Shown("Ihre Werke. Jedes Werk \xF6"
                                         "ffnet sich in einem eigenen Fenster mit seinen "
                                         "eigenen Lesezeichen."));
    rows_ = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxVSCROLL | wxTAB_TRAVERSAL);
    // A horizontal rate of 0 leaves only vertical scrolling.
    rows_->SetScrollRate(0, 12);
    rowSizer_ = new wxBoxSizer(wxVERTICAL);
    rows_->SetSizer(rowSizer_);
    auto* add = new wxButton(panel, wxID_ANY, Shown("Werk &hinzuf\xFCgen\x85"));
    auto* search = new wxButton(panel, wxID_ANY, Shown("In allen &Werken suchen\x85"));
    auto* close = new wxButton(panel, wxID_CLOSE,
                               Shown("Schlie\xDF"
                                     "en"));
    searchButton_ = search;
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickFolder(); });
    search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::vector<LibraryWork> works;
        // Collected at each click, so works added or removed since the last search count.
        for (const LibraryRow& row : page_.Rows()) works.push_back(row.work);
        cross_.Open(works);
    });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    sizer->Add(heading, 0, wxALL, 10);
    sizer->Add(intro, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(rows_, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0, wxRIGHT, 8);
    buttons->Add(search, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(close);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 10);
    panel->SetSizer(sizer);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) {
            Close();
            return;
        }
        e.Skip();
    });
    // Forced, because with an empty library Reload reports no change (no rows before, none after)
    // and the hint for an empty library would not be built.
    Refresh(true);
    // Works opened and closed meanwhile, and other instances' changes.
    poll_ = std::make_unique<wxTimer>(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(); }, poll_->GetId());
    poll_->Start(1000);
}

LibraryFrame::~LibraryFrame() {
    if (poll_) poll_->Stop();
}

// Reload stands first in the condition, so it runs even when the rebuild is forced.
void LibraryFrame::Refresh(bool force) {
    if (page_.Reload() || force) Rebuild();
}

void LibraryFrame::Rebuild() {
    // Read before the rows go, since a focused button in them is destroyed along with them.
    wxWindow* focused = FindFocus();
    const bool focusInRows = focused && focused->GetParent() == rows_;
    rows_->DestroyChildren();
    // false: the child windows are gone already, and only the sizer's entries are left to drop.
    rowSizer_->Clear(false);
    const std::vector<LibraryRow>& rows = page_.Rows();
    if (rows.empty()) {
        rowSizer_->Add(
            new wxStaticText(rows_, wxID_ANY,
                             Shown("Die Bibliothek enth\xE4lt noch kein Werk. "
                                   "F\xFCgen Sie eines mit \x84Werk hinzuf\xFCgen\x85\x93 "
                                   "hinzu.")),
            0, wxALL, 6);
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const LibraryRow& row = rows[k];
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* text = new wxStaticText(
            rows_, wxID_ANY, Shown(LibraryRowText(row)) + "\n" + Utf8(row.work.programDir));
        auto* open = new wxButton(rows_, wxID_ANY,
                                  row.open ? Shown("Nach &vorn")
                                           : Shown("\xD6"
                                                   "&ffnen"));
        auto* remove = new wxButton(rows_, wxID_ANY, Shown("Entfernen"));
        const wxString title = Utf8(row.work.title);
        // The visible labels are the same in every row; with the title added, a screen reader can
        // tell the buttons apart.
        NameForScreenReaders(open, (row.open ? Shown("Nach vorn: ")
                                             : Shown("\xD6"
                                                     "ffnen: ")) +
                                       title);
        NameForScreenReaders(remove, Shown("Aus der Bibliothek entfernen: ") + title);
        // The index k holds for the rows as they are now; each rebuild makes new buttons with new
        // indexes.
        open->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) {
            page_.Open(k);
            // Put off because a rebuild destroys this very button, whose handler is still running.
            CallAfter([this] { Refresh(); });
        });
        remove->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) {
            page_.Remove(k);
            // Remove has reloaded the rows itself, so the next Reload would see no change; the
            // rebuild has to be forced.
            CallAfter([this] { Refresh(true); });
        });
        line->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        line->Add(open, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        line->Add(remove, 0, wxALIGN_CENTER_VERTICAL);
        rowSizer_->Add(line, 0, wxALL | wxEXPAND, 4);
    }
    // Works out the scrollable height anew from the sizer.
    rows_->FitInside();
    rows_->Layout();
    // A search across works is offered from two works on. The panel is laid out again because
    // hiding or showing the button shifts its neighbours.
    searchButton_->Show(rows.size() > 1);
    searchButton_->GetParent()->Layout();
    // Focus that was in the rows, or is nowhere now, goes to the first child that takes it, the
    // first row's open button; focus elsewhere is left alone. An empty library has no such child.
    if (focusInRows || !FindFocus()) {
        wxWindowList& children = rows_->GetChildren();
        for (wxWindow* child : children) {
            if (child->AcceptsFocus()) {
                child->SetFocus();
                break;
            }
        }
    }
}

void LibraryFrame::PickFolder() {
    wxDirDialog picker(this, Shown("Programmordner des Werks w\xE4hlen"), wxEmptyString,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (picker.ShowModal() != wxID_OK) return;
    AddFolder(picker.GetPath().utf8_string());
}

void LibraryFrame::AddFolder(const std::string& folder) {
    // Forced for the same reason as after Remove: Add has already reloaded. When nothing was
    // added, the rows stay as they are.
    if (page_.Add(folder)) Refresh(true);
}

}  // namespace tarvik
