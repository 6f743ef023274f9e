// Toolbar, accelerator table and string table of resource 128.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// The toolbar's buttons in order; kToolbarSeparator stands for a gap.
inline constexpr int kToolbarSeparator = 0;
const std::vector<int>& ToolbarButtons();

// A button's picture: the name the desktop's icon theme knows it by, and the
// program's own drawing (SVG, 24 x 24) for a theme without that name.
struct ToolbarIcon {
    const char* themeName;
    const char* svg;
};
// Nothing for a command that is not a toolbar button.
std::optional<ToolbarIcon> ToolbarIconOf(int command);

// Keys by their virtual-key codes, with the modifiers that must be down (and
// no others).
inline constexpr int kVkBack = 0x08, kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF3 = 0x72,
                     kVkF5 = 0x74, kVkF8 = 0x77, kVkF9 = 0x78;
struct KeyChord {
    int key = 0;  // a virtual-key code; letters as their capitals
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const KeyChord&) const = default;
};
struct Accelerator {
    KeyChord chord;
    int command = 0;
};
const std::vector<Accelerator>& Accelerators();
// The command of a key chord, if the table has one.
std::optional<int> AcceleratorCommand(const KeyChord& chord);

// String table: the status-bar prompt and the tooltip of a command.
struct CommandTexts {
    std::string prompt;   // Windows-1252
    std::string tooltip;  // Windows-1252
};
std::optional<CommandTexts> CommandStrings(int command);

}  // namespace tarvik
