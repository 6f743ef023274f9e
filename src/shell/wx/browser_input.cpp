// Keys, the mouse's side buttons and Ctrl+wheel over the page, for the
// program before the page sees them.
#include <webkit2/webkit2.h>

#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// Keys as virtual-key codes: function keys, Insert, Delete, Backspace,
// letters, and the arrows, plus, minus and 0 of the reader's keys.
int VirtualKey(guint keyval) {
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return kVkF1 + static_cast<int>(keyval - GDK_KEY_F1);
    switch (keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return kVkLeft;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return kVkRight;
        case GDK_KEY_plus:
        case GDK_KEY_equal:
            return kVkOemPlus;
        case GDK_KEY_KP_Add:
            return kVkAdd;
        case GDK_KEY_minus:
            return kVkOemMinus;
        case GDK_KEY_KP_Subtract:
            return kVkSubtract;
        case GDK_KEY_0:
            return kVk0;
        case GDK_KEY_KP_0:
            return kVkNumpad0;
        case GDK_KEY_Insert:
        case GDK_KEY_KP_Insert:
            return kVkInsert;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete:
            return kVkDelete;
        case GDK_KEY_BackSpace:
            return kVkBack;
        default:
            break;
    }
    const guint upper = gdk_keyval_to_upper(keyval);
    if (upper >= 'A' && upper <= 'Z') return static_cast<int>(upper);
    return 0;
}

gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer self) {
    KeyChord chord;
    chord.key = VirtualKey(event->keyval);
    if (chord.key == 0) return FALSE;
    chord.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    chord.shift = (event->state & GDK_SHIFT_MASK) != 0;
    chord.alt = (event->state & GDK_MOD1_MASK) != 0;
    return static_cast<WxBrowser*>(self)->OnKeyPressed(chord) ? TRUE : FALSE;
}

// The side buttons of the mouse (8 back, 9 forward).
gboolean ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->type != GDK_BUTTON_PRESS || (event->button != 8 && event->button != 9)) return FALSE;
    const PointerGesture gesture =
        event->button == 8 ? PointerGesture::BackButton : PointerGesture::ForwardButton;
    return static_cast<WxBrowser*>(self)->OnPointer(gesture) ? TRUE : FALSE;
}

gboolean Scrolled(GtkWidget*, GdkEventScroll* event, gpointer self) {
    if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP)
        dy = -1;
    else if (event->direction == GDK_SCROLL_DOWN)
        dy = 1;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), nullptr, &dy);
    if (dy == 0) return TRUE;  // sideways with Ctrl: nothing, and no scrolling either
    const PointerGesture gesture =
        dy < 0 ? PointerGesture::CtrlWheelUp : PointerGesture::CtrlWheelDown;
    return static_cast<WxBrowser*>(self)->OnPointer(gesture) ? TRUE : FALSE;
}

}  // namespace

void WxBrowser::ConnectInput(void* webView) {
    auto* native = static_cast<WebKitWebView*>(webView);
    // Keys reach the program's accelerators before the page sees them.
    g_signal_connect(native, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(native, "button-press-event", G_CALLBACK(ButtonPressed), this);
    g_signal_connect(native, "scroll-event", G_CALLBACK(Scrolled), this);
}

}  // namespace tarvik
