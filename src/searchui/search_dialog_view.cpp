/*
 * Puts the search dialog on screen with wxWidgets and passes its events to SearchDialog. The
 * constructor builds the controls from the template, then Run() lets the logic fill them through
 * the SearchDialogView methods and enters the modal loop. Text is Windows-1252 on the logic's side
 * and wxString on this one, converted by Shown() and Core(). The raw suggestion lines are kept in
 * lines_ beside the list control, and both must have the same order, since rows are used as
 * indexes. Controls absent from the template stay null, which most setters tolerate.
 */
#include "searchui/search_dialog_view.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "resources/accessible_wx.h"
#include "resources/dialog_layout_wx.h"
#include "searchui/correction_offer_view.h"

namespace tarvik {
namespace {

wxString Shown(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

std::string Core(const wxString& text) {
    // The buffer needs a name: the string_view points into it and must not outlive it.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCp1252(std::string_view(utf8.data(), utf8.length()));
}

// The columns of a suggestion line: the text between its tabs, the last
// column taking the rest with its tabs.
wxVector<wxVariant> Columns(const std::string& line, size_t count) {
    // Gives exactly count values, one for each list column. With three columns "Haus\t12" yields
    // "Haus", "12" and an empty text.
    wxVector<wxVariant> values;
    size_t start = 0;
    for (size_t c = 0; c < count; ++c) {
        size_t tab = c + 1 < count ? line.find('\t', start) : std::string::npos;
        // A start past the end marks a used-up line; substr() would throw there. After a trailing
        // tab, start equals the size, which is still valid and gives an empty text.
        if (start > line.size()) {
            values.push_back(wxVariant(wxString()));
            continue;
        }
        values.push_back(
            wxVariant(Shown(line.substr(start, tab == std::string::npos ? tab : tab - start))));
        start = tab == std::string::npos ? line.size() + 1 : tab + 1;
    }
    return values;
}

// A label's mnemonic moves the focus to the control it names, and a screen
// reader reads the label as that control's name.
void LabelFor(wxStaticText* label, wxWindow* control, GtkWidget* named = nullptr) {
    GtkWidget* l = label ? static_cast<GtkWidget*>(label->GetHandle()) : nullptr;
    GtkWidget* c = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    // The handle is checked first, because the GTK call accepts only a real label widget. A null
    // label or control, such as a failed FindWindow(), is passed over.
    if (l && c && GTK_IS_LABEL(l)) gtk_label_set_mnemonic_widget(GTK_LABEL(l), c);
    if (label && c) NameForScreenReaders(named ? named : c, label->GetLabelText());
}

}  // namespace

SearchDialogWx::SearchDialogWx(wxWindow* owner, const DialogTemplate& dialogTemplate,
                               SearchDialog& logic)
    : wxDialog(owner, wxID_ANY, Shown(dialogTemplate.caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      logic_(logic),
      timer_(this) {
    // The controls come first, then the size in dialog units. The position is an offset from the
    // owner's client area, or from the screen origin without an owner.
    Build(dialogTemplate);
    SetClientSize(ConvertDialogToPixels(wxSize(dialogTemplate.width, dialogTemplate.height)));
    wxPoint origin = owner ? owner->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0);
    SetPosition(origin +
                ConvertDialogToPixels(wxPoint(dialogTemplate.offsetX, dialogTemplate.offsetY)));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { logic_.OnTimer(); });
    // The event is not skipped, so wx's own close handling does not run and the logic learns of
    // the closing.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { logic_.OnCancel(); });
}

SearchDialogWx::~SearchDialogWx() {
    timer_.Stop();
}

void SearchDialogWx::Build(const DialogTemplate& t) {
    // Names are tied in a second pass, because a label may come before its control in the template
    // and FindWindow() would not find it yet.
    std::vector<std::pair<wxStaticText*, int>> labels;  // a label and the control it names
    for (const ControlTemplate& c : t.controls) {
        const wxRect rect = ControlRect(this, t, c);
        const wxPoint pos = rect.GetPosition();
        const wxSize size = rect.GetSize();
        const int id = c.id < 0 ? wxID_ANY : c.id;
        switch (c.kind) {
            case ControlKind::Field:
                field_ = new wxTextCtrl(this, id, wxString(), pos, size);
                field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { logic_.OnFieldChanged(); });
                break;
            case ControlKind::SuggestionList: {
                suggestions_ =
                    new wxDataViewListCtrl(this, id, pos, size, wxDV_NO_HEADER | wxDV_SINGLE);
                // The tab stops of the lines become column borders.
                int left = 0;
                // Two stops make three columns. At 2 pixels a unit the stops 130 and 180 lie at
                // 260 and 360, so the widths are 260 and 100; the last column gets the full list
                // width, as nothing follows it.
                for (size_t k = 0; k <= kSuggestionTabStops.size(); ++k) {
                    int width =
                        k < kSuggestionTabStops.size()
                            ? ConvertDialogToPixels(wxPoint(kSuggestionTabStops[k], 0)).x - left
                            : size.x;
                    suggestions_->AppendTextColumn(wxString(), wxDATAVIEW_CELL_INERT, width);
                    left += width;
                }
                // Activation covers the Enter key on a line as well as the double click.
                suggestions_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
                    logic_.OnSuggestionDoubleClicked();
                });
                break;
            }
            case ControlKind::DefaultButton: {
                auto* b = new wxButton(this, id, Shown(c.text), pos, size);
                b->SetDefault();
                b->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.OnSearch(); });
                break;
            }
            case ControlKind::Button: {
                auto* b = new wxButton(this, id, Shown(c.text), pos, size);
                b->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.OnCancel(); });
                break;
            }
            case ControlKind::Label: {
                auto* label = new wxStaticText(this, id, Shown(c.text), pos, size);
                // "Suchen in:" stands on one line beside its choice.
                if (c.id >= 0) label->Wrap(size.x);
                if (c.labelFor != kNoControl) labels.emplace_back(label, c.labelFor);
                break;
            }
            case ControlKind::CheckBox:
                wholeWords_ = new wxCheckBox(this, id, Shown(c.text), pos, size);
                wholeWords_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
                    logic_.OnWholeWordsClicked(e.IsChecked());
                });
                break;
            case ControlKind::AreaChoice:
                areas_ = new wxChoice(this, id, pos, wxSize(size.x, -1));
                break;
            case ControlKind::List:
            case ControlKind::Icon:
                break;  // not in this dialog
        }
    }
    for (auto [label, named] : labels) {
        // The hint below the list says what it holds; the others are the
        // mnemonic labels of their controls.
        if (named == kSuggestionListId) {
            // The name goes to the inner tree view, which takes the focus; the control's own
            // handle is the scrolled window around it.
            if (suggestions_)
                NameForScreenReaders(suggestions_->GtkGetTreeView(), label->GetLabelText());
        } else {
            LabelFor(label, FindWindow(named));
        }
    }
    // Escape now acts as the cancel button and so reaches OnCancel().
    SetEscapeId(kCancelButtonId);
    SetAffirmativeId(kSearchButtonId);
}

void SearchDialogWx::Run() {
    logic_.Initialize(*this);
    // An automatic search inside Initialize() may have closed the dialog already. ShowModal()
    // would then show a window whose logic ignores further closing.
    if (logic_.Closed()) return;
    // Tells EndDialog() that there is a modal loop to end.
    running_ = true;
    ShowModal();
    running_ = false;
    timer_.Stop();
}

std::string SearchDialogWx::FieldText() {
    return field_ ? Core(field_->GetValue()) : std::string();
}

void SearchDialogWx::SetFieldText(const std::string& text) {
    if (!field_) return;
    // ChangeValue() sends no wxEVT_TEXT, unlike SetValue(). The logic calls OnFieldChanged()
    // itself where it wants the change counted.
    field_->ChangeValue(Shown(text));
    field_->SetInsertionPointEnd();
}

void SearchDialogWx::SetSuggestions(const std::vector<std::string>& lines) {
    if (!suggestions_) return;
    // Kept with their tabs, so that SelectedSuggestion() can return the line as it was given
    // rather than reassemble it from columns.
    lines_ = lines;
    const size_t columns = suggestions_->GetColumnCount();
    // Holds back repainting while the rows are exchanged.
    suggestions_->Freeze();
    suggestions_->DeleteAllItems();
    for (const std::string& line : lines_) suggestions_->AppendItem(Columns(line, columns));
    suggestions_->Thaw();
}

void SearchDialogWx::SelectSuggestion(size_t index) {
    if (!suggestions_ || index >= lines_.size()) return;
    // The keyboard goes on from the selected line.
    const wxDataViewItem item = suggestions_->RowToItem(static_cast<int>(index));
    suggestions_->SetCurrentItem(item);
    suggestions_->Select(item);
    suggestions_->EnsureVisible(item);
}

std::optional<std::string> SearchDialogWx::SelectedSuggestion() {
    if (!suggestions_) return std::nullopt;
    const int row = suggestions_->GetSelectedRow();
    // The row is -1 when nothing is selected.
    if (row < 0 || static_cast<size_t>(row) >= lines_.size()) return std::nullopt;
    return lines_[static_cast<size_t>(row)];
}

void SearchDialogWx::SetWholeWords(bool checked) {
    if (wholeWords_) wholeWords_->SetValue(checked);
}

void SearchDialogWx::FocusField() {
    if (field_) field_->SetFocus();
}

void SearchDialogWx::StartTimer(int periodMs) {
    timer_.Start(periodMs);
}

void SearchDialogWx::SetControlText(int id, const std::string& text) {
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(id))) {
        // Read before SetLabel(), which may resize the label to its new text; wrapping must use
        // the width from the template.
        const int width = label->GetSize().x;
        label->SetLabel(Shown(text));
        label->Wrap(width);
        // Build() took the screen reader names from the template's texts, so a changed label must
        // hand on its new text. These two ids are the labels that name the field and the list.
        if (id == kPromptId && field_)
            NameForScreenReaders(static_cast<GtkWidget*>(field_->GetHandle()),
                                 label->GetLabelText());
        if (id == kDoubleClickHintId && suggestions_)
            NameForScreenReaders(suggestions_->GtkGetTreeView(), label->GetLabelText());
    }
}

void SearchDialogWx::SetAreas(const std::vector<std::string>& names, int selection) {
    if (!areas_) return;
    areas_->Clear();
    for (const std::string& name : names) areas_->Append(Shown(name));
    // A position outside the list, such as one remembered from a longer list, selects nothing.
    // SelectedArea() then gives -1, and the search runs without an area filter.
    if (selection >= 0 && static_cast<unsigned>(selection) < areas_->GetCount())
        areas_->SetSelection(selection);
}

int SearchDialogWx::SelectedArea() {
    return areas_ ? areas_->GetSelection() : -1;
}

OfferAnswer SearchDialogWx::OfferCorrections(const CorrectionOffer& offer) {
    CorrectionOfferWx dialog(this, offer);
    const OfferAnswer answer = dialog.Ask();
    // Whatever the answer, typing can go on in the field.
    field_->SetFocus();
    return answer;
}

void SearchDialogWx::EndDialog() {
    timer_.Stop();
    // During Initialize() no loop runs yet, so only the timer stops and Run() leaves without
    // showing the dialog. The return code is the same after a search as after a cancel; Run() does
    // not read it.
    if (running_ && IsModal()) EndModal(kCancelButtonId);
}

// Below the template's controls, in a row of its own that only this choice adds.
void SearchDialogWx::ShowAllWorksChoice(bool checked) {
    // A second call would add another box and enlarge the dialog again.
    if (allWorks_) return;
    constexpr int kRowHeight = 14;
    const wxSize client = GetClientSize();
    const wxSize row = ConvertDialogToPixels(wxSize(150, 12));
    // The top edge is the old client height, read before the dialog grows. At 2 pixels a unit and
    // a height of 400 the box stands at y = 400, is 24 high, and the client area becomes 428.
    const wxPoint at(ConvertDialogToPixels(wxPoint(4, 0)).x, client.y);
    allWorks_ =
        new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("In allen &Werken suchen"), at, row);
    allWorks_->SetValue(checked);
    // Created last, the box would otherwise come at the end of the tab order.
    if (wholeWords_) allWorks_->MoveAfterInTabOrder(wholeWords_);
    SetClientSize(client.x, client.y + ConvertDialogToPixels(wxSize(0, kRowHeight)).y);
}

bool SearchDialogWx::AllWorksChosen() {
    // False until ShowAllWorksChoice() has made the box.
    return allWorks_ && allWorks_->GetValue();
}

}  // namespace tarvik
