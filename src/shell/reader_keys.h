// The keys every reader has beyond the accelerator table of resource 128:
// find in page, history, zoom steps and reload. They run the program's own
// commands, which carry out what the table's commands of the same kind do.
#pragma once

#include <optional>

#include "resources/command_ids.h"
#include "resources/frame_resources.h"

namespace tarvik {

// Virtual-key codes of the keys the accelerator table does not name.
inline constexpr int kVkLeft = 0x25, kVkRight = 0x27, kVk0 = 0x30, kVkNumpad0 = 0x60, kVkAdd = 0x6B,
                     kVkSubtract = 0x6D, kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

// The command of a reader's key, if it is one.
std::optional<int> ReaderKeyCommand(const KeyChord& chord);

// Mouse gestures of a reader: the side buttons, the wheel with Ctrl down.
enum class PointerGesture { BackButton, ForwardButton, CtrlWheelUp, CtrlWheelDown };
int ReaderPointerCommand(PointerGesture gesture);

// The zoom command (250 to 257) one step from current in the direction of
// step (0: back to 100 percent), kept within the table.
int ZoomCommandStep(int currentZoomCommand, int step);

}  // namespace tarvik
