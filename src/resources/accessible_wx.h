// What a screen reader reads for a control (AT-SPI through GTK's ATK).
#pragma once

#include <gtk/gtk.h>
#include <wx/string.h>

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

}  // namespace tarvik
