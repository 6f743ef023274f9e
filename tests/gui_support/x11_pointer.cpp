/*
 * Sends a press and a release of one button to the X server through the XTest extension; without
 * an X11 display it does nothing.
 */
#include "gui_support/x11_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace tarvik::gui {

void PressPointerButton(unsigned button) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

}  // namespace tarvik::gui
