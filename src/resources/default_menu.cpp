/*
 * Builds the menu bar as a fixed tree of popups, items and separators with Windows-1252 labels.
 * The ids are written as numbers equal to those in namespace cmd, such as 57600 for kFileNew, so
 * both places must change together.
 */
#include "resources/default_menu.h"

namespace tarvik {

const std::vector<MenuEntry>& DefaultMenuBar() {
    using E = MenuEntry;
    // Built on the first call and kept, so the returned reference stays valid. Some literals break
    // after \xFC because a following b or c would be read as another hex digit.
    static const std::vector<MenuEntry> bar = {
        E::Popup(
            "&Datei",
            {E::Item("&Neu\tStrg+N", 57600), E::Item("\xD6&ffnen...\tStrg+O", 57601),
             E::Item("&Speichern\tStrg+S", 57603), E::Item("Speichern &unter...", 57604),
             E::Separator(), E::Item("&Drucken...\tStrg+P", 57607),
             E::Item("Dru&ckeinrichtung...", 57606), E::Separator(),
             E::Item("Letzte Datei", 57616, true), E::Separator(), E::Item("&Beenden", 57665)}),
        E::Popup("&Bearbeiten",
                 {E::Item("&R\xFC"
                          "ckg\xE4ngig\tStrg+Z",
                          57643),
                  E::Separator(), E::Item("&Ausschneiden\tStrg+X", 57635),
                  E::Item("&Kopieren\tStrg+C", 57634), E::Item("&Einf\xFCgen\tStrg+V", 57637)}),
        E::Popup("&Ansicht", {E::Item("&Symbolleiste", 59392), E::Item("Status&leiste", 59393)}),
        E::Popup("&Hilfe", {E::Item("&Info \xFC"
                                    "ber tarvik...",
                                    57664)}),
    };
    return bar;
}

}  // namespace tarvik
