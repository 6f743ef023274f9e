// The menu definition file: a plain-text description of the menu bar, read
// line by line (POPUP, MENUITEM, MENUITEM SEPARATOR, "}"; anything else is
// ignored).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/menu_model.h"

namespace tarvik {

// A line is read in pieces of at most this many characters.
inline constexpr size_t kMenuLinePiece = 79;
inline constexpr size_t kMenuCaptionMax = 39;
// Popups nest at most this deep below the menu bar. A deeper popup is left
// out together with everything inside it.
inline constexpr size_t kMenuMaxDepth = 4;

struct MenuDefinition {
    // The menu of level 0 (the custom menu; its entry at position 3, when a
    // popup, takes the bookmark items).
    std::vector<MenuEntry> top;
    // The menu that becomes the menu bar: the top menu when POPUP and "}"
    // lines balance, else the innermost popup still open at the end.
    std::vector<MenuEntry> bar;
    bool barIsTop = true;
};

// What the parser made of a line, for pointing a publisher at it.
struct MenuLineNote {
    enum class What { Item, PopupOpened, PopupClosed, PopupTooDeep, CaptionCut, LineSplit };
    What what;
    size_t line;       // 1-based line of the file
    int id = 0;        // of an item
    std::string text;  // item text or popup caption, Windows-1252
};

// Parses the bytes of a menu definition file (Windows-1252; a file that is
// valid UTF-8 with non-ASCII characters is read as UTF-8 and converted).
// notes, when given, receives a note for each item, popup and cut line.
MenuDefinition ParseMenuDefinition(std::string_view bytes,
                                   std::vector<MenuLineNote>* notes = nullptr);

// Nothing when the file cannot be opened.
std::optional<MenuDefinition> LoadMenuDefinition(const std::string& path);

// Where the file named by the "Menu" setting (Windows-1252) lies: relative to
// the program folder unless absolute; a backslash separates folders, as in an
// INI file written for Windows. The result is the name on disk (UTF-8).
std::string MenuFilePath(const std::string& programFolder, std::string_view menuSetting);

// Whether the program has a handler for a command id (the view's commands
// and the application's); an item of a menu file with another id is dead.
bool HasCommandHandler(int id);

// Whether a menu has a popup at position 3 (the bookmark popup).
bool HasBookmarkPopup(const std::vector<MenuEntry>& menu);

}  // namespace tarvik
