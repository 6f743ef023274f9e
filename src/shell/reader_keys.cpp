/*
 * Translates key chords, mouse gestures and zoom steps into command numbers; nothing is run or
 * remembered here, so the caller carries the command out and supplies the current zoom. Modifiers
 * are matched exactly, apart from Shift with Plus, so that other chords yield no command.
 */
#include "shell/reader_keys.h"

#include <algorithm>

#include "shell/view_commands.h"

namespace tarvik {

std::optional<int> ReaderKeyCommand(const KeyChord& chord) {
    const bool ctrlOnly = chord.ctrl && !chord.alt && !chord.shift;
    const bool altOnly = chord.alt && !chord.ctrl && !chord.shift;
    const bool plain = !chord.ctrl && !chord.alt && !chord.shift;
    switch (chord.key) {
        case 'F':
            if (ctrlOnly) return reader_cmd::kFind;
            break;
        case kVkF3:
            if (plain) return reader_cmd::kFindNext;
            if (chord.shift && !chord.ctrl && !chord.alt) return reader_cmd::kFindPrevious;
            break;
        case kVkLeft:
            if (altOnly) return cmd::kBack;
            break;
        case kVkRight:
            if (altOnly) return reader_cmd::kForward;
            break;
        case 'R':
            if (ctrlOnly) return reader_cmd::kReload;
            break;
        // Plus lies on a shifted key on many keyboards: Shift may be down.
        case kVkAdd:
        case kVkOemPlus:
            // Ctrl+Shift+Plus zooms in like Ctrl+Plus, while Ctrl+Shift+Minus below gives nothing.
            if (chord.ctrl && !chord.alt) return reader_cmd::kZoomIn;
            break;
        case kVkSubtract:
        case kVkOemMinus:
            if (ctrlOnly) return reader_cmd::kZoomOut;
            break;
        case kVk0:
        case kVkNumpad0:
            if (ctrlOnly) return reader_cmd::kZoomReset;
            break;
        default:
            break;
    }
    return std::nullopt;
}

int ReaderPointerCommand(PointerGesture gesture) {
    switch (gesture) {
        case PointerGesture::BackButton:
            return cmd::kBack;
        case PointerGesture::ForwardButton:
            return reader_cmd::kForward;
        case PointerGesture::CtrlWheelUp:
            return reader_cmd::kZoomIn;
        case PointerGesture::CtrlWheelDown:
            return reader_cmd::kZoomOut;
    }
    // Reached only by a value outside the enumeration, since the switch covers all four gestures.
    return cmd::kBack;
}

int ZoomCommandStep(int currentZoomCommand, int step) {
    if (step == 0) return cmd::kZoomHundred;
    // A current command outside the zoom table counts as 100 percent, so the step starts from
    // there.
    const int current =
        currentZoomCommand >= cmd::kZoomFirst && currentZoomCommand <= cmd::kZoomLast
            ? currentZoomCommand
            : cmd::kZoomHundred;
    // Only the sign of step matters, so 3 moves as far as 1; at the ends the command stays put,
    // 257 stepped up remaining 257.
    return std::clamp(current + (step > 0 ? 1 : -1), cmd::kZoomFirst, cmd::kZoomLast);
}

}  // namespace tarvik
