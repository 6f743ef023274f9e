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

// The control's place in pixels, kept clear of the controls below it (the
// templates' units, turned into pixels, let some run into the next); an icon
// keeps its own size.
inline wxRect ControlRect(wxWindow* dialog, const DialogTemplate& t, const ControlTemplate& c) {
    std::vector<ControlPlace> places;
    size_t at = 0;
    for (const ControlTemplate& each : t.controls) {
        if (&each == &c) at = places.size();
        const wxPoint p = DialogPixels(dialog, each.x, each.y);
        const wxSize s = DialogPixelSize(dialog, each.width, each.height);
        places.push_back({p.x, p.y, s.x, s.y});
    }
    const ControlPlace place = KeepControlsApart(t, std::move(places))[at];
    return wxRect(place.x, place.y, place.width, place.height);
}

inline void PlaceControl(wxWindow* dialog, wxWindow* control, const DialogTemplate& t,
                         const ControlTemplate& c) {
    if (c.kind == ControlKind::Icon)
        control->Move(DialogPixels(dialog, c.x, c.y));
    else
        control->SetSize(ControlRect(dialog, t, c));
}

inline void SizeToTemplate(wxWindow* dialog, const DialogTemplate& t) {
    dialog->SetClientSize(DialogPixelSize(dialog, t.width, t.height));
}

}  // namespace tarvik
