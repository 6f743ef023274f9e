// Lays a template's controls out: dialog units to pixels of the dialog's font.
#pragma once

#include <wx/window.h>

#include "resources/dialog_templates.h"

namespace tarvik {

inline wxPoint DialogPixels(wxWindow* dialog, int x, int y) {
    return dialog->ConvertDialogToPixels(wxPoint(x, y));
}

inline wxSize DialogPixelSize(wxWindow* dialog, int width, int height) {
    return dialog->ConvertDialogToPixels(wxSize(width, height));
}

// The control's place in pixels; an icon keeps its own size.
inline wxRect ControlRect(wxWindow* dialog, const ControlTemplate& c) {
    return wxRect(DialogPixels(dialog, c.x, c.y), DialogPixelSize(dialog, c.width, c.height));
}

inline void PlaceControl(wxWindow* dialog, wxWindow* control, const ControlTemplate& c) {
    if (c.kind == ControlKind::Icon)
        control->Move(DialogPixels(dialog, c.x, c.y));
    else
        control->SetSize(ControlRect(dialog, c));
}

inline void SizeToTemplate(wxWindow* dialog, const DialogTemplate& t) {
    dialog->SetClientSize(DialogPixelSize(dialog, t.width, t.height));
}

}  // namespace tarvik
