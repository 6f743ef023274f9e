// What a screen reader reads for a control (AT-SPI through GTK's ATK).
#pragma once

#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/string.h>
#include <wx/window.h>

namespace tarvik {

// The accessible name of a native widget: the text of the label that names it.
inline void NameForScreenReaders(GtkWidget* widget, const wxString& name) {
    if (!widget) return;
    // A wrapped label reads as one line.
    wxString oneLine = name;
    oneLine.Replace("\n", " ");
    if (AtkObject* accessible = gtk_widget_get_accessible(widget))
        atk_object_set_name(accessible, oneLine.utf8_str());
}

// The native widget a screen reader lands on for a control: the tree view of
// a list or data view, the entry of a field, the combo box of a choice.
inline GtkWidget* ReadWidget(wxWindow* control) {
    if (!control) return nullptr;
    if (auto* view = dynamic_cast<wxDataViewCtrl*>(control)) return view->GtkGetTreeView();
    return control->GetConnectWidget();
}

inline void NameForScreenReaders(wxWindow* control, const wxString& name) {
    NameForScreenReaders(ReadWidget(control), name);
}

}  // namespace tarvik
