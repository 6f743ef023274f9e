/*
 * Puts a letter that no key types onto a key code without symbols, which changes the keyboard
 * mapping of the whole display, for its other clients too.
 */
#include "gui_support/x11_keys.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tarvik::gui {

// False also stands for a display that is not X11 and for a keyboard without a free key code.
bool GiveKeyTo(unsigned codePoint) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return false;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    // Latin-1 letters are their own key symbols; the rest sit above 0x1000000.
    const KeySym lower = codePoint < 0x100 ? codePoint : 0x1000000 + codePoint;
    if (XKeysymToKeycode(display, lower) != 0) return false;
    KeySym ignored = 0, upper = lower;
    XConvertCase(lower, &ignored, &upper);
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, first, last - first + 1, &perKey);
    if (!map) return false;
    bool changed = false;
    for (int key = last; key >= first && !changed; --key) {
        bool unused = true;
        for (int i = 0; i < perKey; ++i)
            unused = unused && map[(key - first) * perKey + i] == NoSymbol;
        if (!unused) continue;
        // The first symbol is typed without Shift, the second with it.
        KeySym symbols[2] = {lower, upper};
        XChangeKeyboardMapping(display, key, 2, symbols, 1);
        changed = true;
    }
    XFree(map);
    XSync(display, False);
    return changed;
}

}  // namespace tarvik::gui
