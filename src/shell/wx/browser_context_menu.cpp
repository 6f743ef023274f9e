// The page's context menu: WebKit's entries replaced by the reader's own.
#include <webkit2/webkit2.h>
#include <wx/app.h>

#include "platform/cp1252.h"
#include "shell/work_origin.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// Empties WebKit's context menu each time it is about to be shown and fills it from the entries
// PageContextMenu picks for the facts under the pointer. Some entries stay stock actions that
// WebKit carries out itself; the others fire one of two GActions set up in ConnectContextMenu, one
// carrying an address, the other a ContextAction as a number. Their handlers only post the work to
// the main loop, guarded by alive_, so it runs after the menu's signal has returned. The frame's
// address comes separately, from the bridge's observer, and is read when the menu is built.
gboolean ContextMenuShown(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                          WebKitHitTestResult* hit, gpointer self) {
    static_cast<WxBrowser*>(self)->FilterContextMenu(menu, hit);
    return FALSE;  // show what is left
}

// The number is the ContextAction that FilterContextMenu put into the entry, cast back. The type
// is checked first, because reading a GVariant as the wrong type is an error in GLib.
void CommandItemActivated(GSimpleAction*, GVariant* parameter, gpointer self) {
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_INT32)) return;
    static_cast<WxBrowser*>(self)->RunContextAction(
        static_cast<ContextAction>(g_variant_get_int32(parameter)));
}

// Searches WebKit's own entries, so it tells something only before FilterContextMenu removes them.
bool OffersAction(WebKitContextMenu* menu, WebKitContextMenuAction action) {
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
        if (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(l->data)) == action)
            return true;
    return false;
}

void NewWindowItemActivated(GSimpleAction*, GVariant* parameter, gpointer self) {
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_STRING)) return;
    static_cast<WxBrowser*>(self)->RequestNewWindowByPerson(
        g_variant_get_string(parameter, nullptr));
}

}  // namespace

// Must run before the first menu is shown, since FilterContextMenu uses both actions created here.
// Each action declares its parameter type, string or int32, which the entries' targets have to
// match.
void WxBrowser::ConnectContextMenu(void* webView) {
    auto* native = static_cast<WebKitWebView*>(webView);
    contextMenuHandler_ =
        g_signal_connect(native, "context-menu", G_CALLBACK(ContextMenuShown), this);
    GSimpleAction* newWindow = g_simple_action_new("tarvik-new-window", G_VARIANT_TYPE_STRING);
    g_signal_connect(newWindow, "activate", G_CALLBACK(NewWindowItemActivated), this);
    newWindowAction_ = newWindow;
    GSimpleAction* command = g_simple_action_new("tarvik-command", G_VARIANT_TYPE_INT32);
    g_signal_connect(command, "activate", G_CALLBACK(CommandItemActivated), this);
    commandAction_ = command;
    // Remembers the latest address the bridge reports; an empty one means that no frame page is
    // offered.
    bridge_.SetContextMenuObserver([this](const std::string& url) { contextFrameUrl_ = url; });
}

void WxBrowser::RequestNewWindowByPerson(const std::string& uri) {
    // Handled once the menu is gone.
    std::weak_ptr<char> alive = alive_;
    // Converted now and captured by value, because the string WebKit passed belongs to the
    // activation and may be gone when the posted step runs.
    std::string url = Utf8ToCp1252(FromViewUrl(uri));
    // The weak pointer is tested before any member is touched: the browser may be destroyed
    // between the click and this step.
    wxTheApp->CallAfter([this, alive, url] {
        if (!alive.expired()) events_.NewWindow({url, true});
    });
}

void WxBrowser::FilterContextMenu(void* contextMenu, void* hitTest) {
    auto* menu = static_cast<WebKitContextMenu*>(contextMenu);
    auto* hit = static_cast<WebKitHitTestResult*>(hitTest);
    ContextFacts facts;
    const char* link = nullptr;
    if (hit) {
        facts.onLink = webkit_hit_test_result_context_is_link(hit);
        link = facts.onLink ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        // A link without an address counts as no link. So onLink being true means that link is not
        // null, which g_variant_new_string below depends on.
        facts.onLink = link != nullptr;
        facts.hasSelection = webkit_hit_test_result_context_is_selection(hit);
        facts.editable = webkit_hit_test_result_context_is_editable(hit);
    }
    // Asked for only when there is a selection, as it costs a script run in the page that is
    // waited for.
    if (facts.hasSelection) facts.selection = SelectedText();
    facts.canGoBack = view_ && view_->CanGoBack();
    facts.canGoForward = view_ && view_->CanGoForward();
    // Both are needed: the bridge's address says which page, and WebKit's own frame entry confirms
    // that the click was in a frame. This has to come before the entries are removed.
    facts.inFrame = !contextFrameUrl_.empty() &&
                    OffersAction(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW);
    // WebKit's own entries go; the reader's take their place, German always.
    webkit_context_menu_remove_all(menu);
    // PageContextMenu decides which entries appear and in what order; the switch only says how
    // each is carried out.
    for (const ContextMenuItem& entry : PageContextMenu(facts)) {
        const std::string label = Cp1252ToUtf8(entry.label);
        WebKitContextMenuItem* item = nullptr;
        // WebKit does the work of these itself, on the link or text that was clicked; only the
        // label is ours.
        auto stock = [&](WebKitContextMenuAction action) {
            return webkit_context_menu_item_new_from_stock_action_with_label(action, label.c_str());
        };
        // The target travels with the entry and comes back as the parameter of the activate
        // handler. G_ACTION is needed because the members are untyped pointers.
        auto own = [&](void* action, GVariant* target) {
            return webkit_context_menu_item_new_from_gaction(G_ACTION(action), label.c_str(),
                                                             target);
        };
        switch (entry.action) {
            case ContextAction::Separator:
                item = webkit_context_menu_item_new_separator();
                break;
            case ContextAction::OpenLink:
                item = stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK);
                break;
            case ContextAction::CopyLinkAddress:
                item = stock(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD);
                break;
            case ContextAction::Cut:
                item = stock(WEBKIT_CONTEXT_MENU_ACTION_CUT);
                break;
            case ContextAction::Copy:
                item = stock(WEBKIT_CONTEXT_MENU_ACTION_COPY);
                break;
            case ContextAction::Paste:
                item = stock(WEBKIT_CONTEXT_MENU_ACTION_PASTE);
                break;
            // The same request as a link opened in a new window by the person.
            case ContextAction::OpenLinkInNewWindow:
                item = own(newWindowAction_, g_variant_new_string(link));
                break;
            case ContextAction::OpenPageInNewWindow:
                // Back to UTF-8, which a GVariant string must be; RequestNewWindowByPerson
                // converts to the code page again.
                item = own(newWindowAction_,
                           g_variant_new_string(Cp1252ToUtf8(contextFrameUrl_).c_str()));
                break;
            // Every other action goes by its number to RunContextAction, so a new one needs no
            // case here unless WebKit is to carry it out.
            default:
                item = own(commandAction_, g_variant_new_int32(static_cast<int>(entry.action)));
                break;
        }
        webkit_context_menu_append(menu, item);
    }
}

void WxBrowser::RunContextAction(ContextAction action) {
    // Handled once the menu is gone.
    std::weak_ptr<char> alive = alive_;
    wxTheApp->CallAfter([this, alive, action] {
        // Does nothing when no handler has been set.
        if (!alive.expired() && contextActionHandler_) contextActionHandler_(action);
    });
}

}  // namespace tarvik
