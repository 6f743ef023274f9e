// A menu as the program builds it: plain entries, separators and popups, in
// the order they were appended. Texts are Windows-1252; a tab separates an
// item's text from its shortcut text.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    std::string text;  // item text or popup caption
    int id = 0;        // command id of an item
    bool grayed = false;
    std::vector<MenuEntry> children;  // entries of a popup

    static MenuEntry Item(std::string text, int id, bool grayed = false) {
        return {Kind::Item, std::move(text), id, grayed, {}};
    }
    static MenuEntry Separator() { return {Kind::Separator, {}, 0, false, {}}; }
    static MenuEntry Popup(std::string caption, std::vector<MenuEntry> children) {
        return {Kind::Popup, std::move(caption), 0, false, std::move(children)};
    }
    bool operator==(const MenuEntry&) const = default;
};

}  // namespace tarvik
