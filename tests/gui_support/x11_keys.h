// Keys of the virtual display for letters its keyboard lacks.
#pragma once

namespace tarvik::gui {

// Maps a free key code of the display to the letter (and its capital), unless
// a key already types it. True when the mapping was changed.
bool GiveKeyTo(unsigned codePoint);

}  // namespace tarvik::gui
