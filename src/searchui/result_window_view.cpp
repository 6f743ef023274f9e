/*
 * Shows a ResultWindow as a wxWidgets dialog with a virtual list, reaching into GTK where the
 * toolkit's events do not suffice. Keys, clicks and selection changes go to the logic, which opens
 * hits, while the model fetches cell texts from it on demand. resetting_ marks selections made by
 * the code itself so that they open nothing. logic_ becomes null once the logic is to be left
 * alone, so the handlers test it first.
 */
#include "searchui/result_window_view.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "platform/cp1252.h"
#include "resources/accessible_wx.h"
#include "resources/dialog_layout_wx.h"

namespace tarvik {
namespace {

// The logic hands out Windows-1252, which has to pass through UTF-8 to become a wxString; used
// directly, umlauts would be lost.
wxString Shown(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

constexpr int kHitListId = 1000;

}  // namespace

// A plain function for GTK's C callback, with the view passed as user data. Returning FALSE lets
// GTK handle the press too; otherwise the selection would not move.
gboolean ResultWindowView::TreePressed(GtkWidget*, GdkEventButton* event, gpointer self) {
    static_cast<ResultWindowView*>(self)->OnListPress(event);
    return FALSE;
}

gboolean ResultWindowView::TreeReleased(GtkWidget*, GdkEventButton* event, gpointer self) {
    static_cast<ResultWindowView*>(self)->OnListRelease(event);
    return FALSE;
}

// Rows are display positions; their texts come from the logic when drawn.
class HitListModel : public wxDataViewVirtualListModel {
  public:
    explicit HitListModel(ResultWindow* logic)
        : wxDataViewVirtualListModel(logic ? static_cast<unsigned>(logic->RowCount()) : 0),
          logic_(logic) {}
    // The control holds its own reference to the model and may ask for cells after the logic is
    // gone; it then gets empty texts.
    void Detach() { logic_ = nullptr; }

    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
        value = logic_ ? Shown(logic_->CellText(row, static_cast<int>(column))) : wxString();
    }
    // Editing is refused, in keeping with the inert cells of the columns.
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

  private:
    ResultWindow* logic_;
};

ResultWindowView::ResultWindowView(wxWindow* owner, ResultWindow& logic, Dialogs& dialogs)
    : wxDialog(owner, wxID_ANY, Shown(logic.Caption()), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                   wxCLOSE_BOX),
      logic_(&logic) {
    const DialogTemplate& t = ResultWindowTemplate();
    SizeToTemplate(this, t);
    // The template's offsets count from the owner's client area, so that corner is taken in screen
    // coordinates; without an owner they count from the screen's.
    const wxPoint origin = owner ? owner->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0);
    SetPosition(origin + DialogPixels(this, t.offsetX, t.offsetY));

    // Tab order: the two buttons, the line, then the list added at initialisation.
    const ControlTemplate& closeAt = *FindControl(t, kResultCloseButtonId);
    const wxRect closeRect = ControlRect(this, t, closeAt);
    close_ = new wxButton(this, closeAt.id, Shown(closeAt.text), closeRect.GetPosition(),
                          closeRect.GetSize());
    close_->SetDefault();
    const ControlTemplate& newSearchAt = *FindControl(t, kNewSearchButtonId);
    const wxRect newSearchRect = ControlRect(this, t, newSearchAt);
    newSearch_ = new wxButton(this, newSearchAt.id, Shown(newSearchAt.text),
                              newSearchRect.GetPosition(), newSearchRect.GetSize());
    const ControlTemplate& termAt = *FindControl(t, kSearchTermId);
    const wxRect termRect = ControlRect(this, t, termAt);
    term_ = new wxStaticText(this, termAt.id, Shown(logic.TermLine()), termRect.GetPosition(),
                             termRect.GetSize(), wxST_NO_AUTORESIZE);

    const wxSize client = GetClientSize();
    // Constructing and creating in two steps lets a failure be noticed. The dialog then goes on
    // without a list, which is why list_ and model_ are tested for null elsewhere.
    list_ = new wxDataViewCtrl;
    if (!list_->Create(this, kHitListId, wxPoint(5, 20), wxSize(client.x - 10, client.y - 50),
                       wxDV_SINGLE | wxBORDER_THEME)) {
        delete list_;
        list_ = nullptr;
        dialogs.ShowMessage({"Listview not created!", "", Buttons::Ok, Icon::None, Owner::None});
    } else {
        model_ = new HitListModel(logic_);
        list_->AssociateModel(model_.get());
        // The index c serves as the model column too, so the number in a header event or a cell
        // request matches ResultColumn and can go straight to SortBy and CellText.
        for (size_t c = 0; c < kResultColumns.size(); ++c) {
            const bool rank = c == static_cast<size_t>(ResultColumn::Rank);
            auto* column = list_->AppendTextColumn(
                Shown(kResultColumns[c].heading), static_cast<unsigned>(c), wxDATAVIEW_CELL_INERT,
                kResultColumns[c].widthPixels, rank ? wxALIGN_RIGHT : wxALIGN_LEFT,
                wxDATAVIEW_COL_RESIZABLE);
            column->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
            auto* native = GTK_TREE_VIEW_COLUMN(column->GetGtkHandle());
            // Clickable without the toolkit's own sorting, which would turn
            // the arrow on a second click while the order stays ascending.
            gtk_tree_view_column_set_clickable(native, TRUE);
            // The room beyond the starting widths goes to the texts, not to "Nr.".
            gtk_tree_view_column_set_expand(native, rank ? FALSE : TRUE);
        }
        // Read with the line above it, which says what was searched.
        NameForScreenReaders(list_->GtkGetTreeView(), term_->GetLabelText());
        list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, &ResultWindowView::OnHeaderClick, this);
        list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ResultWindowView::OnSelectionChanged, this);
        list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) {
            // The press before a double click asked for the same.
            clickOnSelected_.reset();
            if (logic_ && model_ && e.GetItem().IsOk())
                logic_->OnRowActivated(model_->GetRow(e.GetItem()));
        });
        GtkWidget* tree = list_->GtkGetTreeView();
        // Handlers connected this way run before GTK's own button handling, so OnListPress still
        // sees the selection as it was before the click.
        g_signal_connect(tree, "button-press-event", G_CALLBACK(TreePressed), this);
        g_signal_connect(tree, "button-release-event", G_CALLBACK(TreeReleased), this);
    }

    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (logic_) logic_->OnClose();
    });
    newSearch_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (logic_) logic_->OnNewSearch();
    });
    // The event is not skipped, so wxDialog's default close handling stays out and the navigator
    // decides about the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (logic_) logic_->OnClose();
    });
    Bind(wxEVT_CHAR_HOOK, &ResultWindowView::OnCharHook, this);
    Bind(wxEVT_SIZE, &ResultWindowView::OnSize, this);
    ApplyLayout();
    // The list takes the focus with a row under its cursor: the current hit's,
    // shown already, so the toolkit's choice opens nothing again.
    if (list_ && logic.RowCount() > 0) {
        const size_t row = logic.InitialRow();
        // Select would otherwise report a change and open the hit a second time.
        resetting_ = true;
        const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(row));
        list_->SetCurrentItem(item);
        list_->Select(item);
        list_->EnsureVisible(item);
        resetting_ = false;
        // Recorded by hand because the event was suppressed: a later report of this same row then
        // finds its hit already selected and opens nothing.
        logic.MarkSelected(row);
    }
    Show();
    if (list_) list_->SetFocus();
}

ResultWindowView::~ResultWindowView() {
    // The list is a child and is destroyed only after this body, so its model must let go of the
    // logic now.
    if (model_) model_->Detach();
    // Destroyed with the main frame while the logic still counts on it.
    if (ResultWindow* logic = logic_) {
        // Cleared before the call, since OnWindowGone makes the navigator free the logic object.
        logic_ = nullptr;
        logic->OnWindowGone();
    }
}

// Cuts the link ahead of a destruction the logic asked for: the destructor then finds no logic and
// reports nothing back.
void ResultWindowView::Detach() {
    logic_ = nullptr;
    if (model_) model_->Detach();
}

void ResultWindowView::ApplyLayout() {
    // A dialog unit is a quarter of the base width and an eighth of the base height, so 4 by 8
    // units yield exactly the base units the layout expects.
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

void ResultWindowView::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && logic_) {
        // Closing may take the view down, so the handler returns without touching it again.
        logic_->OnClose();
        return;
    }
    if (key >= WXK_F1 && key <= WXK_F24 && logic_) {
        // Function keys are mapped by their distance from F1: WXK_F9 lies 8 above WXK_F1 and
        // becomes kVkF1 + 8.
        const KeyChord chord{kVkF1 + (key - WXK_F1), event.ControlDown(), event.ShiftDown(),
                             event.AltDown()};
        if (logic_->OnKey(chord)) return;
    }
    // The main window's keys work here as there.
    if (wxWindow* owner = GetParent()) {
        // The owner gets a copy, so whatever it does to the event leaves the original unchanged
        // for the Skip below.
        wxKeyEvent forwarded(event);
        forwarded.SetEventObject(this);
        if (owner->GetEventHandler()->ProcessEvent(forwarded)) return;
    }
    // Without Skip a key nobody took would end here, and the arrow keys would never reach the
    // list.
    event.Skip();
}

std::optional<size_t> ResultWindowView::RowAt(const GdkEventButton* event) const {
    auto* tree = GTK_TREE_VIEW(list_->GtkGetTreeView());
    // The coordinates count from the event's own window. Only those of the bin window, which holds
    // the rows, fit the lookup below; a press on the headings is turned away.
    if (event->window != gtk_tree_view_get_bin_window(tree)) return std::nullopt;
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tree, static_cast<int>(event->x), static_cast<int>(event->y),
                                       &path, nullptr, nullptr, nullptr))
        return std::nullopt;
    std::optional<size_t> row;
    // The list is flat, so a row's path has one index, its display position.
    if (gtk_tree_path_get_depth(path) == 1) row = gtk_tree_path_get_indices(path)[0];
    // The path belongs to the caller and is copied into row before it is freed.
    gtk_tree_path_free(path);
    return row;
}

void ResultWindowView::OnListPress(const GdkEventButton* event) {
    // The toolkit moves the selection after this: a row selected already
    // reports no change, so its click is taken up at the release.
    clickOnSelected_.reset();
    // A double click arrives as a further event of another type after its second press. It ends
    // here with the mark cleared, so the last release opens nothing and the activation alone does.
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || !list_ || !model_ ||
        !list_->HasSelection())
        return;
    const std::optional<size_t> row = RowAt(event);
    if (row && *row == model_->GetRow(list_->GetSelection())) clickOnSelected_ = row;
}

void ResultWindowView::OnListRelease(const GdkEventButton* event) {
    if (!clickOnSelected_ || !list_ || !model_ || !logic_) return;
    const size_t pressed = *clickOnSelected_;
    // Cleared before the logic is called, because opening a hit may show a message box that
    // handles further events.
    clickOnSelected_.reset();
    // Releasing on another row, or beside the rows, gives a different value or none, and the click
    // is dropped.
    if (RowAt(event) == pressed) logic_->OnRowActivated(pressed);
}

void ResultWindowView::OnSize(wxSizeEvent& event) {
    const int screen = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    const int width = GetSize().x;
    const int limited = LimitResultWindowWidth(width, screen);
    // SetSize may bring another size event, which ends the matter: on a screen 1600 wide, 1700
    // becomes 1200, and 1200 is within the limit.
    if (limited != width) SetSize(limited, GetSize().y);
    ApplyLayout();
    event.Skip();
}

void ResultWindowView::OnHeaderClick(wxDataViewEvent& event) {
    // The rows are ordered here, always ascending; the toolkit's own sorting stays out.
    event.Veto();
    if (!logic_ || !model_ || !list_) return;
    // The hit is kept, not the row, since sorting moves it: if hit 4 goes from row 4 to row 0,
    // RowOf(4) finds it there.
    std::optional<size_t> selectedHit;
    if (list_->HasSelection()) {
        const unsigned row = model_->GetRow(list_->GetSelection());
        if (row < logic_->RowCount()) selectedHit = logic_->HitAt(row);
    }
    logic_->SortBy(event.GetColumn());
    // Reset drops the selection and the lines below restore it; neither is a choice by the person,
    // so both are hidden from OnSelectionChanged.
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
    ShowSortArrow(event.GetColumn());
}

void ResultWindowView::ShowSortArrow(int sorted) {
    // Each column is set, so the arrow of the one sorted before disappears.
    for (unsigned c = 0; c < list_->GetColumnCount(); ++c) {
        auto* column = GTK_TREE_VIEW_COLUMN(list_->GetColumn(c)->GetGtkHandle());
        gtk_tree_view_column_set_sort_indicator(column, static_cast<int>(c) == sorted);
        gtk_tree_view_column_set_sort_order(column, GTK_SORT_ASCENDING);
    }
}

void ResultWindowView::OnSelectionChanged(wxDataViewEvent&) {
    if (resetting_ || !logic_ || !model_ || !list_) return;
    std::optional<size_t> row;
    // With nothing selected the row stays empty, and the logic forgets its selected hit.
    if (list_->HasSelection()) row = model_->GetRow(list_->GetSelection());
    logic_->OnRowSelected(row);
}

}  // namespace tarvik
