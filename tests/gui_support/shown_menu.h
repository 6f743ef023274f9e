// The popup menu on the screen (a context menu), as a person sees it.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace tarvik::gui {

// The labels of the items of the popup menu shown now, separators left out;
// empty when none is shown.
inline std::vector<std::string> ShownMenuLabels() {
    std::vector<std::string> labels;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* window = GTK_WIDGET(w->data);
        if (!gtk_widget_get_visible(window) ||
            gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_POPUP)
            continue;
        GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
        if (!menu || !GTK_IS_MENU(menu)) continue;
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next) {
            GtkWidget* item = GTK_WIDGET(i->data);
            if (GTK_IS_SEPARATOR_MENU_ITEM(item) || !gtk_widget_get_visible(item)) continue;
            const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
            labels.push_back(label ? label : "");
        }
        g_list_free(items);
    }
    g_list_free(windows);
    return labels;
}

}  // namespace tarvik::gui
