// Pointer buttons of the virtual display beyond what the toolkit simulates.
#pragma once

namespace tarvik::gui {

// Presses and lets go of a pointer button through the X server (4 and 5 are
// the wheel, 8 and 9 the side buttons).
void PressPointerButton(unsigned button);

}  // namespace tarvik::gui
