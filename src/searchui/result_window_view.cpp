#include "searchui/result_window_view.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "platform/cp1252.h"

namespace tarvik {
namespace {

wxString Shown(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

constexpr int kHitListId = 1000;
constexpr int kCloseButtonId = 1;
constexpr int kNewSearchButtonId = 142;
constexpr int kSearchTermId = 143;
// The template, in dialog units.
constexpr int kWidth = 302, kHeight = 289, kOffsetX = 43, kOffsetY = 32;

}  // namespace

// Rows are display positions; their texts come from the logic when drawn.
class HitListModel : public wxDataViewVirtualListModel {
  public:
    explicit HitListModel(ResultWindow* logic)
        : wxDataViewVirtualListModel(logic ? static_cast<unsigned>(logic->RowCount()) : 0),
          logic_(logic) {}
    void Detach() { logic_ = nullptr; }

    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
        value = logic_ ? Shown(logic_->CellText(row, static_cast<int>(column))) : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

  private:
    ResultWindow* logic_;
};

ResultWindowView::ResultWindowView(wxWindow* owner, ResultWindow& logic, Dialogs& dialogs)
    : wxDialog(owner, wxID_ANY, Shown(logic.Caption()), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                   wxCLOSE_BOX),
      logic_(&logic) {
    SetClientSize(ConvertDialogToPixels(wxSize(kWidth, kHeight)));
    const wxPoint origin = owner ? owner->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0);
    SetPosition(origin + ConvertDialogToPixels(wxPoint(kOffsetX, kOffsetY)));

    // Tab order: the two buttons, the line, then the list added at initialisation.
    close_ = new wxButton(this, kCloseButtonId,
                          Shown("&Schlie\xDF"
                                "en"),
                          ConvertDialogToPixels(wxPoint(79, 271)),
                          ConvertDialogToPixels(wxSize(50, 14)));
    close_->SetDefault();
    newSearch_ = new wxButton(this, kNewSearchButtonId, Shown("&Neue Suche..."),
                              ConvertDialogToPixels(wxPoint(162, 271)),
                              ConvertDialogToPixels(wxSize(56, 14)));
    term_ = new wxStaticText(this, kSearchTermId, Shown(logic.TermLine()),
                             ConvertDialogToPixels(wxPoint(2, 1)),
                             ConvertDialogToPixels(wxSize(202, 9)), wxST_NO_AUTORESIZE);

    const wxSize client = GetClientSize();
    list_ = new wxDataViewCtrl;
    if (!list_->Create(this, kHitListId, wxPoint(5, 20), wxSize(client.x - 10, client.y - 50),
                       wxDV_SINGLE | wxBORDER_THEME)) {
        delete list_;
        list_ = nullptr;
        dialogs.ShowMessage({"Listview not created!", "", Buttons::Ok, Icon::None, Owner::None});
    } else {
        model_ = new HitListModel(logic_);
        list_->AssociateModel(model_.get());
        for (size_t c = 0; c < kResultColumns.size(); ++c) {
            auto* column = list_->AppendTextColumn(
                Shown(kResultColumns[c].heading), static_cast<unsigned>(c), wxDATAVIEW_CELL_INERT,
                kResultColumns[c].widthPixels, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
            column->SetSortable(true);
        }
        list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, &ResultWindowView::OnHeaderClick, this);
        list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ResultWindowView::OnSelectionChanged, this);
    }

    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (logic_) logic_->OnClose();
    });
    newSearch_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (logic_) logic_->OnNewSearch();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (logic_) logic_->OnClose();
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE && logic_) {
            logic_->OnClose();
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_SIZE, &ResultWindowView::OnSize, this);
    ApplyLayout();
    // The list takes the focus with a row under its cursor: the current hit's,
    // shown already, so the toolkit's choice opens nothing again.
    if (list_ && logic.RowCount() > 0) {
        const size_t row = logic.InitialRow();
        resetting_ = true;
        const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(row));
        list_->SetCurrentItem(item);
        list_->Select(item);
        list_->EnsureVisible(item);
        resetting_ = false;
        logic.MarkSelected(row);
    }
    Show();
    if (list_) list_->SetFocus();
}

ResultWindowView::~ResultWindowView() {
    if (model_) model_->Detach();
    // Destroyed with the main frame while the logic still counts on it.
    if (ResultWindow* logic = logic_) {
        logic_ = nullptr;
        logic->OnWindowGone();
    }
}

void ResultWindowView::Detach() {
    logic_ = nullptr;
    if (model_) model_->Detach();
}

void ResultWindowView::ApplyLayout() {
    const wxSize units = ConvertDialogToPixels(wxSize(4, 8));
    const wxSize client = GetClientSize();
    const ResultLayout layout = LayoutResultWindow(client.x, client.y, units.x, units.y);
    auto place = [](wxWindow* w, const Rect& r) {
        if (w) w->SetSize(r.x, r.y, r.width, r.height);
    };
    place(close_, layout.closeButton);
    place(newSearch_, layout.newSearchButton);
    place(list_, layout.hitList);
}

void ResultWindowView::OnSize(wxSizeEvent& event) {
    const int screen = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    const int width = GetSize().x;
    const int limited = LimitResultWindowWidth(width, screen);
    if (limited != width) SetSize(limited, GetSize().y);
    ApplyLayout();
    event.Skip();
}

void ResultWindowView::OnHeaderClick(wxDataViewEvent& event) {
    // The rows are ordered here, always ascending; the toolkit's own sorting stays out.
    event.Veto();
    if (!logic_ || !model_ || !list_) return;
    std::optional<size_t> selectedHit;
    if (list_->HasSelection()) {
        const unsigned row = model_->GetRow(list_->GetSelection());
        if (row < logic_->RowCount()) selectedHit = logic_->HitAt(row);
    }
    logic_->SortBy(event.GetColumn());
    resetting_ = true;
    model_->Reset(static_cast<unsigned>(logic_->RowCount()));
    if (selectedHit) {
        if (auto row = logic_->RowOf(*selectedHit)) {
            const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(*row));
            list_->Select(item);
            list_->SetCurrentItem(item);
            list_->EnsureVisible(item);
        }
    }
    resetting_ = false;
}

void ResultWindowView::OnSelectionChanged(wxDataViewEvent&) {
    if (resetting_ || !logic_ || !model_ || !list_) return;
    std::optional<size_t> row;
    if (list_->HasSelection()) row = model_->GetRow(list_->GetSelection());
    logic_->OnRowSelected(row);
}

}  // namespace tarvik
