// The accelerators and the reader's keys outside the page, the find bar's
// commands and the reader's items of the page's context menu.
#include <wx/frame.h>
#include <wx/weakref.h>

#include "shell/wx/find_bar_view.h"
#include "shell/wx/main_frame_view.h"

namespace tarvik {
namespace {

int VirtualKeyOf(int wxKey) {
    if (wxKey >= WXK_F1 && wxKey <= WXK_F24) return kVkF1 + (wxKey - WXK_F1);
    switch (wxKey) {
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            return kVkInsert;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return kVkDelete;
        case WXK_BACK:
            return kVkBack;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return kVkLeft;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return kVkRight;
        case '+':
        case '=':
            return kVkOemPlus;
        case WXK_NUMPAD_ADD:
            return kVkAdd;
        case '-':
            return kVkOemMinus;
        case WXK_NUMPAD_SUBTRACT:
            return kVkSubtract;
        case '0':
            return kVk0;
        case WXK_NUMPAD0:
            return kVkNumpad0;
        default:
            break;
    }
    if (wxKey >= 'a' && wxKey <= 'z') return wxKey - 32;
    if (wxKey >= 'A' && wxKey <= 'Z') return wxKey;
    return 0;
}

// Commands of the accelerator table that edit text: in a text field of the
// frame (the find bar's) the keys are the field's own.
bool EditsText(int command) {
    return command == cmd::kEditCopy || command == cmd::kEditCut || command == cmd::kEditPaste ||
           command == cmd::kEditUndo;
}

bool IsWithin(const wxWindow* window, const wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

}  // namespace

void CMainFrame::RunContextAction(ContextAction action) {
    wxWeakRef<CMainFrame> self(this);
    view_->Browser().Scripts().RunOutsideScripts([self, action] {
        if (!self) return;
        if (auto command = ContextActionCommand(action)) {
            self->RunCommand(*command);
        } else if (action == ContextAction::SearchInWork && self->searchInWork_) {
            const std::string query = SelectionQuery(self->view_->Browser().SelectedText());
            if (!query.empty()) self->searchInWork_(query);
        }
    });
}

void CMainFrame::RunFindCommand(int command) {
    if (!findBar_) return;
    if (command == reader_cmd::kFind)
        findBar_->Open();
    else
        findBar_->Step(command == reader_cmd::kFindNext);
}

bool CMainFrame::RunAccelerator(const KeyChord& chord) {
    auto command = AcceleratorCommand(chord);
    if (!command) command = ReaderKeyCommand(chord);
    if (!command) return false;
    // After the key's own event: a command may open a modal dialog.
    wxWeakRef<CMainFrame> self(this);
    view_->Browser().Scripts().RunOutsideScripts([self, id = *command] {
        if (self) self->RunCommand(id);
    });
    return true;  // also a key without handler (F5, Ctrl+Z) stays from the page
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    // In the page the browser's own key handler asks first.
    if (view_ && IsWithin(wxWindow::FindFocus(), view_->Browser().View())) {
        event.Skip();
        return;
    }
    KeyChord chord{VirtualKeyOf(event.GetKeyCode()), event.ControlDown(), event.ShiftDown(),
                   event.AltDown()};
    if (findBar_ && findBar_->HasFocusInside()) {
        auto command = AcceleratorCommand(chord);
        if (command && EditsText(*command)) {
            event.Skip();
            return;
        }
    }
    if (chord.key == 0 || !RunAccelerator(chord)) event.Skip();
}

}  // namespace tarvik
