/*
 * Wraps a WebKitGTK view for the program. Free callbacks turn WebKit and GTK signals into calls on
 * the browser object, which passes them on to the navigation events or the page bridge. In the
 * other direction, script text is built from expressions and run through one evaluation routine
 * that returns JSON. Running a script can spin a nested event loop, so bridge messages are queued
 * and handled only when no script is running. Work posted for later checks a weak pointer first,
 * as the browser may be gone by then.
 */
#include "shell/browser_wx.h"

#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/url_text.h"
#include "shell/acceleration.h"
#include "shell/dialogs_wx.h"
#include "shell/json.h"

namespace tarvik {
namespace {

// Keeps the page shown when a load fails; WebKit would put its own error page
// in its place. A load the program or a download stopped on purpose is no
// failure; a missing local file is reported.
gboolean KeepPageOnFailedLoad(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                              gpointer self) {
    // Only the report is held back for deliberate stops; LoadFailed below is still told about
    // them, with notFound false.
    if (error && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
        !g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        ReportDiagnosticUtf8(std::string("page not loaded: ") + (uri ? uri : "") + ": " +
                             error->message);
    // A missing file can arrive in either of two GLib error domains, so both are tested. Failures
    // of other URI schemes never count as not found.
    const bool notFound = error && uri && g_str_has_prefix(uri, "file:") &&
                          (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
                           g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT));
    static_cast<WxBrowser*>(self)->LoadFailed(uri ? uri : "", notFound);
    return TRUE;
}

// The program writes no files behind the person's back: what the browser
// would download (a link to a file it cannot show) is not fetched.
void RefuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    ReportDiagnosticUtf8(std::string("download not started: ") + (uri ? uri : ""));
    webkit_download_cancel(download);
}

// The menu is changed in place, so it has to be refilled before this handler returns.
gboolean ContextMenuShown(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                          WebKitHitTestResult* hit, gpointer self) {
    static_cast<WxBrowser*>(self)->FilterContextMenu(menu, hit);
    return FALSE;  // show what is left
}

void CommandItemActivated(GSimpleAction*, GVariant* parameter, gpointer self) {
    // The action number travels as a 32-bit integer, as FilterContextMenu packs it; any other type
    // is ignored.
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_INT32)) return;
    static_cast<WxBrowser*>(self)->RunContextAction(
        static_cast<ContextAction>(g_variant_get_int32(parameter)));
}

// Looks through the entries currently in the menu, so it is of use only before they are removed.
bool OffersAction(WebKitContextMenu* menu, WebKitContextMenuAction action) {
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
        if (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(l->data)) == action)
            return true;
    return false;
}

void NewWindowItemActivated(GSimpleAction*, GVariant* parameter, gpointer self) {
    // The target is the UTF-8 address packed by FilterContextMenu, for a link as well as for a
    // whole page.
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_STRING)) return;
    static_cast<WxBrowser*>(self)->RequestNewWindowByPerson(
        g_variant_get_string(parameter, nullptr));
}

// Bridge reports straight from WebKit: the toolkit's own registration runs a
// synchronous script that waits for the web process, which costs the start
// about half a second, and it knows no script worlds.
void QueueReport(WebKitJavascriptResult* result, gpointer self, BridgeChannel channel) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The bridge speaks in strings only; numbers, objects and the like are dropped here.
    if (!value || !jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    if (!text) return;
    // The queue takes the text as a std::string of its own, so the C string can be freed right
    // after.
    static_cast<WxBrowser*>(self)->QueueBridgeMessage(text, channel);
    g_free(text);
}

// This and the next callback differ only in the channel, which lets the bridge tell reports from
// its own script world apart from those that a page could have sent itself.
void WatchReportReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    QueueReport(result, self, BridgeChannel::Watch);
}

void PageReportReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    QueueReport(result, self, BridgeChannel::Page);
}

// A null world puts the script among the page's own scripts. Injecting at document start in all
// frames makes it run before the scripts of each page.
void AddScript(WebKitUserContentManager* manager, const std::string& source, const char* world) {
    WebKitUserScript* script =
        world
            ? webkit_user_script_new_for_world(
                  source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager holds its own reference, so the local one is given up.
    webkit_user_script_unref(script);
}

// Keys as virtual-key codes: function keys, Insert, Delete, Backspace,
// letters, and the arrows, plus, minus and 0 of the reader's keys.
int VirtualKey(guint keyval) {
    // The function keys are consecutive in both numberings: F3 lies 2 above GDK_KEY_F1 and so
    // becomes kVkF1 + 2.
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
        // On layouts where plus is Shift with the equals key, this accepts the key without Shift.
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
    // Letters are folded to upper case first, because virtual-key codes of letters are their
    // capital ASCII codes: 'a' becomes 'A', which is 65. Letters outside A to Z, such as umlauts,
    // fall through to 0.
    const guint upper = gdk_keyval_to_upper(keyval);
    if (upper >= 'A' && upper <= 'Z') return static_cast<int>(upper);
    return 0;
}

gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer self) {
    KeyChord chord;
    chord.key = VirtualKey(event->keyval);
    // FALSE lets GTK deliver the key to the page as usual.
    if (chord.key == 0) return FALSE;
    chord.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    chord.shift = (event->state & GDK_SHIFT_MASK) != 0;
    chord.alt = (event->state & GDK_MOD1_MASK) != 0;
    return static_cast<WxBrowser*>(self)->OnKeyPressed(chord) ? TRUE : FALSE;
}

// The side buttons of the mouse (8 back, 9 forward).
gboolean ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer self) {
    // A quick second click also produces a GDK_2BUTTON_PRESS event besides its ordinary press;
    // accepting only the plain kind keeps one click from counting twice.
    if (event->type != GDK_BUTTON_PRESS || (event->button != 8 && event->button != 9)) return FALSE;
    const PointerGesture gesture =
        event->button == 8 ? PointerGesture::BackButton : PointerGesture::ForwardButton;
    return static_cast<WxBrowser*>(self)->OnPointer(gesture) ? TRUE : FALSE;
}

gboolean Scrolled(GtkWidget*, GdkEventScroll* event, gpointer self) {
    // Plain scrolling belongs to the page.
    if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
    // Stays 0 for sideways wheels. Only the sign matters later: a smooth delta of -0.3 gives the
    // same gesture as a full step up.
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

// The return value decides whether WebKit goes on to its own print dialog.
gboolean PrintRequested(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    return static_cast<WxBrowser*>(self)->OnPrintRequested(operation) ? TRUE : FALSE;
}

// What a print running without a dialog reports when it ends.
struct PrintJob {
    std::weak_ptr<char> alive;
    WxBrowser* browser;
    std::string previewFile;  // shown when done
};

void PrintJobEnded(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    // The operation may finish after the browser was destroyed, in which case the raw pointer must
    // not be followed.
    if (!job->alive.expired()) job->browser->OnPrintFinished(job->previewFile);
    // The "failed" handler carries the same pointer, so both go before the delete.
    g_signal_handlers_disconnect_by_data(operation, data);
    delete job;
    g_object_unref(operation);
}

// The job stays untouched here, because "finished" still follows and needs it.
void PrintJobFailed(WebKitPrintOperation*, GError* error, gpointer) {
    if (error) ReportDiagnosticUtf8(std::string("Drucken fehlgeschlagen: ") + error->message);
}

std::string Utf8(const std::string& cp1252) {
    return Cp1252ToUtf8(cp1252);
}

// Script (UTF-8) that finds a frame window by name anywhere in the frame tree.
std::string FindFrameByName(const std::string& name) {
    // Searches depth first and returns the window itself, or null if no frame matches; an empty
    // name means the top window. The try block skips a frame whose properties may not be read, so
    // one foreign page does not end the search.
    return "(function (name) {"
           "  function find(w) {"
           "    for (var i = 0; i < w.frames.length; i++) {"
           "      var f = w.frames[i];"
           "      try {"
           "        if (f.name === name) return f;"
           "        var g = find(f);"
           "        if (g) return g;"
           "      } catch (e) {}"
           "    }"
           "    return null;"
           "  }"
           "  return name === '' ? window : find(window);"
           "})(" +
           JsStringLiteral(Utf8(name)) + ")";
}

// Writes the path as a JavaScript array: {0, 2} becomes [0,2], and an empty path becomes [].
std::string FramePathList(const std::vector<int>& path) {
    std::string list = "[";
    for (size_t i = 0; i < path.size(); ++i) list += (i ? "," : "") + std::to_string(path[i]);
    return list + "]";
}

// Anything but Top means the document in the first frame. Without frames the expression throws,
// which Evaluate turns into an empty result.
std::string DocumentExpression(DocumentRef document) {
    return document == DocumentRef::Top ? "document" : "window.frames[0].document";
}

// Script part (UTF-8) giving the first form of that name, or null.
std::string FindForm(DocumentRef document, const std::string& formName) {
    // Accepts the name attribute or the id. The name is read with getAttribute because a field
    // called "name" inside the form would hide the form's own property.
    return "(function (d, name) {"
           "  for (var i = 0; i < d.forms.length; i++) {"
           "    var f = d.forms[i];"
           "    if (f.getAttribute('name') === name || f.id === name) return f;"
           "  }"
           "  return null;"
           "})(" +
           DocumentExpression(document) + ", " + JsStringLiteral(Utf8(formName)) + ")";
}

// The words are those pushed by the script in FormElements; the two lists must change together.
ElementKind KindOf(const std::string& kind) {
    if (kind == "option") return ElementKind::OptionButton;
    if (kind == "text") return ElementKind::TextInput;
    if (kind == "textarea") return ElementKind::TextArea;
    if (kind == "hidden") return ElementKind::Hidden;
    return ElementKind::Other;
}

}  // namespace

// On an early return view_ stays null. The object can still be used then: its methods test view_,
// or go through Evaluate, which does.
WxBrowser::WxBrowser(wxWindow* parent, NavigationEvents& events, std::string baseFolder,
                     const wxString& backend)
    : events_(events), bridge_(*this, events), baseFolder_(std::move(baseFolder)) {
    if (!wxWebView::IsBackendAvailable(backend)) return;
    // WebKit takes the choice only before its first page: the policy set on a
    // view that exists already leaves it blank. A choice of the person's own
    // in the environment stays. Without compositing the renderer that shares
    // composited frames has nothing to do, yet probing for it holds up the
    // view's creation by a few hundred milliseconds.
    if (AccelerationFor(FolderEntries(kGraphicsDeviceFolder)) == BrowserAcceleration::Never) {
        // The last argument 0 means an existing variable is not overwritten.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
        setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    }
    wxWebView* view = wxWebView::New(backend);
    if (!view) return;
    if (!view->Create(parent, wxID_ANY, wxASCII_STR(wxWebViewDefaultURLStr))) {
        // Never became a window, so it is deleted directly; after a successful Create, Destroy has
        // to be used.
        delete view;
        return;
    }
    auto* native = static_cast<WebKitWebView*>(view->GetNativeBackend());
    if (!native) {  // the bridge needs WebKit's own calls
        view->Destroy();
        return;
    }
    view_ = view;
    // The frameset and its pages are local files that reach into each other.
    WebKitSettings* settings = webkit_web_view_get_settings(native);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(native, "load-failed", G_CALLBACK(KeepPageOnFailedLoad), this);
    WebKitWebContext* context = webkit_web_view_get_context(native);
    // The web context can be shared by several views, so the handler is connected only if it is
    // not there yet. It carries no browser pointer, which is why the destructor can leave it
    // connected.
    if (!g_signal_handler_find(context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                               (gpointer)RefuseDownload, nullptr))
        g_signal_connect(context, "download-started", G_CALLBACK(RefuseDownload), nullptr);
    contextMenuHandler_ =
        g_signal_connect(native, "context-menu", G_CALLBACK(ContextMenuShown), this);
    // Both actions are kept for the object's lifetime and put into each context menu; the
    // destructor releases them.
    GSimpleAction* newWindow = g_simple_action_new("tarvik-new-window", G_VARIANT_TYPE_STRING);
    g_signal_connect(newWindow, "activate", G_CALLBACK(NewWindowItemActivated), this);
    newWindowAction_ = newWindow;
    GSimpleAction* command = g_simple_action_new("tarvik-command", G_VARIANT_TYPE_INT32);
    g_signal_connect(command, "activate", G_CALLBACK(CommandItemActivated), this);
    commandAction_ = command;
    // Remembers the address of the page the menu was opened on; FilterContextMenu reads it when
    // WebKit announces the menu.
    bridge_.SetContextMenuObserver([this](const std::string& url) { contextFrameUrl_ = url; });
    // Keys reach the program's accelerators before the page sees them.
    g_signal_connect(native, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(native, "button-press-event", G_CALLBACK(ButtonPressed), this);
    g_signal_connect(native, "scroll-event", G_CALLBACK(Scrolled), this);
    g_signal_connect(native, "print", G_CALLBACK(PrintRequested), this);

    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(native);
    contentManager_ = manager;
    // The part after the two colons limits the signal to messages sent under that handler name.
    const std::string watchSignal = std::string("script-message-received::") + kWatchHandlerName;
    const std::string pageSignal = std::string("script-message-received::") + kPageHandlerName;
    // Connected before the names are registered below, so that no early message is lost.
    watchHandler_ =
        g_signal_connect(manager, watchSignal.c_str(), G_CALLBACK(WatchReportReceived), this);
    pageHandler_ =
        g_signal_connect(manager, pageSignal.c_str(), G_CALLBACK(PageReportReceived), this);
    // The watch handler exists only in the bridge's own script world, where page scripts cannot
    // see it; the page handler is open to them.
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kWatchHandlerName,
                                                                         kBridgeWorldName);
    webkit_user_content_manager_register_script_message_handler(manager, kPageHandlerName);
    // Each script goes into the world in which its handler was registered, otherwise it could not
    // find it.
    AddScript(manager, PageBridgeWatchScript(), kBridgeWorldName);
    AddScript(manager, PageBridgePageScript(), nullptr);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &WxBrowser::OnNavigating, this);
    view_->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WxBrowser::OnNewWindow, this);
}

// Cuts the connections that carry this object's address, but does not delete the view, which is a
// child of the parent window.
WxBrowser::~WxBrowser() {
    for (const std::string& file : previewFiles_) std::remove(file.c_str());
    for (void* action : {newWindowAction_, commandAction_}) {
        if (!action) continue;
        // A menu still open may hold its own reference to an action, so releasing ours does not
        // ensure that it is gone; it must not call back here.
        g_signal_handlers_disconnect_by_data(action, this);
        g_object_unref(action);
    }
    if (view_) {
        if (auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend()))
            g_signal_handlers_disconnect_by_data(native, this);
    }
    if (pageSetup_) g_object_unref(pageSetup_);
    if (contentManager_) {
        // The content manager is an object separate from the view, so disconnecting from the view
        // above does not reach these two handlers.
        g_signal_handler_disconnect(contentManager_, watchHandler_);
        g_signal_handler_disconnect(contentManager_, pageHandler_);
    }
    if (view_) {
        view_->Unbind(wxEVT_WEBVIEW_NAVIGATING, &WxBrowser::OnNavigating, this);
        view_->Unbind(wxEVT_WEBVIEW_NEWWINDOW, &WxBrowser::OnNewWindow, this);
    }
}

void WxBrowser::OnNavigating(wxWebViewEvent& event) {
    NavigationRequest request{CoreText(event.GetURL()), NavigationOrigin::Browser};
    // A true answer from the program stops the browser from loading the page.
    if (events_.BeforeNavigate(request)) event.Veto();
}

void WxBrowser::OnNewWindow(wxWebViewEvent& event) {
    // Links of the work's pages ask through the page bridge, which knows the
    // page that asks; what reaches the browser itself comes from elsewhere.
    events_.NewWindow({CoreText(event.GetURL()), false});
}

void WxBrowser::LoadFailed(const std::string& uri, bool notFound) {
    // Events receive text in Windows-1252, while WebKit supplies UTF-8.
    events_.LoadFailed(Utf8ToCp1252(uri), notFound);
}

void WxBrowser::RequestNewWindowByPerson(const std::string& uri) {
    // Handled once the menu is gone.
    std::weak_ptr<char> alive = alive_;
    // Copied by value into the lambda, because the menu's string is gone by the time it runs.
    std::string url = Utf8ToCp1252(uri);
    wxTheApp->CallAfter([this, alive, url] {
        // The flag true marks a request made by the person, unlike the one in OnNewWindow.
        if (!alive.expired()) events_.NewWindow({url, true});
    });
}

// Collects facts about the place clicked, lets PageContextMenu choose the entries, and rebuilds
// WebKit's menu from them. Stock entries are carried out by WebKit; the rest come back through the
// two actions.
void WxBrowser::FilterContextMenu(void* contextMenu, void* hitTest) {
    auto* menu = static_cast<WebKitContextMenu*>(contextMenu);
    auto* hit = static_cast<WebKitHitTestResult*>(hitTest);
    ContextFacts facts;
    const char* link = nullptr;
    if (hit) {
        facts.onLink = webkit_hit_test_result_context_is_link(hit);
        link = facts.onLink ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        // A link without an address is treated as no link, since g_variant_new_string below must
        // not be given null.
        facts.onLink = link != nullptr;
        facts.hasSelection = webkit_hit_test_result_context_is_selection(hit);
        facts.editable = webkit_hit_test_result_context_is_editable(hit);
    }
    facts.canGoBack = view_ && view_->CanGoBack();
    facts.canGoForward = view_ && view_->CanGoForward();
    // Asks WebKit's original menu whether a frame was clicked, so this has to come before the
    // entries are removed.
    facts.inFrame = !contextFrameUrl_.empty() &&
                    OffersAction(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW);
    // WebKit's own entries go; the reader's take their place, German always.
    webkit_context_menu_remove_all(menu);
    for (const ContextMenuItem& entry : PageContextMenu(facts)) {
        const std::string label = Cp1252ToUtf8(entry.label);
        WebKitContextMenuItem* item = nullptr;
        // WebKit does the work for such an entry; only the label is replaced.
        auto stock = [&](WebKitContextMenuAction action) {
            return webkit_context_menu_item_new_from_stock_action_with_label(action, label.c_str());
        };
        // Activating such an entry fires the given action with target as its parameter. Its type
        // must match the one the action was created with: a string for newWindowAction_, an int32
        // for commandAction_.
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
                // The stored address is Windows-1252 and is converted back, as
                // RequestNewWindowByPerson expects UTF-8.
                item = own(newWindowAction_,
                           g_variant_new_string(Cp1252ToUtf8(contextFrameUrl_).c_str()));
                break;
            default:
                // Actions without a case of their own travel as their number and end up in
                // RunContextAction. A new one needs nothing here unless WebKit should carry it
                // out.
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
        // Checked when the work runs, not when it is posted; without a handler the choice has no
        // effect.
        if (!alive.expired() && contextActionHandler_) contextActionHandler_(action);
    });
}

// Takes the first non-empty selection, looking at a window before its frames. A frame that cannot
// be read counts as having none, and the search goes on with its siblings.
std::string WxBrowser::SelectedText() {
    auto result = Evaluate(
        "(function find(w) {"
        "  try {"
        "    var s = String(w.getSelection());"
        "    if (s) return s;"
        "    for (var i = 0; i < w.frames.length; i++) { var t = find(w.frames[i]); if (t) return "
        "t; }"
        "  } catch (e) {}"
        "  return '';"
        "})(window)");
    if (!result) return {};
    const auto text = ParseJson(*result);
    const std::string* s = text ? JsonText(*text) : nullptr;
    return s ? Utf8ToCp1252(*s) : std::string{};
}

namespace {

// A count rather than a flag, because a script may be started while another one waits in its event
// loop. It is shared by all browser objects, as is the queue below.
int scriptDepth = 0;
// Work that came up during a script, in order of arrival.
std::deque<std::function<void()>> waitingForScripts;

void ReleaseWaitingWork() {
    wxTheApp->CallAfter([] {
        // Takes the whole queue first, since a step may add new work while it runs.
        auto work = std::move(waitingForScripts);
        waitingForScripts.clear();
        // Sent through RunOutsideScripts again, because another script may have begun in the
        // meantime; the step then simply waits once more.
        for (auto& step : work) RunOutsideScripts(std::move(step));
    });
}

// Marks a script as running for the life of the object. Only the outermost one releases waiting
// work: going from 2 to 1 does nothing, going from 1 to 0 does.
struct ScriptScope {
    ScriptScope() { ++scriptDepth; }
    ~ScriptScope() {
        if (--scriptDepth == 0 && !waitingForScripts.empty()) ReleaseWaitingWork();
    }
    // A copy would lower the count a second time on its destruction.
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;
};

}  // namespace

bool ScriptRunning() {
    return scriptDepth > 0;
}

// Never runs the work within the call, even if no script is active. The test is made when the
// event loop gets to it, as a script may have started by then.
void RunOutsideScripts(std::function<void()> work) {
    wxTheApp->CallAfter([work = std::move(work)]() mutable {
        if (ScriptRunning())
            waitingForScripts.push_back(std::move(work));
        else
            work();
    });
}

// Some reports are taken by the bridge at once; the others wait in messages_ until DrainMessages
// runs.
void WxBrowser::QueueBridgeMessage(std::string message, BridgeChannel channel) {
    // Which document a frame shows is known before its scripts can navigate.
    if (bridge_.TakeDocumentReport(message, channel)) return;
    // Handled after the browser's signal has returned, and never inside a
    // running script's nested event loop.
    messages_.emplace_back(channel, std::move(message));
    // One posted drain serves all the messages that arrive before it runs.
    if (drainPosted_) return;
    drainPosted_ = true;
    RunOutsideScripts([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.expired()) return;
        // Cleared before draining, so that a message arriving from within a handler's event loop
        // can post a new drain.
        drainPosted_ = false;
        DrainMessages();
    });
}

void WxBrowser::DrainMessages() {
    while (!messages_.empty()) {
        // Moved out and removed before it is handled, because handling may add messages or drain
        // again. The loop also picks up what was added meanwhile.
        auto [channel, message] = std::move(messages_.front());
        messages_.pop_front();
        bridge_.HandleMessage(message, channel);
    }
}

// Returns the value of the expression as JSON text in UTF-8, or nothing if there is no view, the
// call failed or the script threw. The script puts 1 before a result and answers 0 for an
// exception: a title of Start arrives as 1"Start" and is returned as "Start" with its quotes.
// Undefined and values that JSON cannot express become null. The argument must be an expression,
// not a statement, since it is placed in parentheses.
std::optional<std::string> WxBrowser::Evaluate(const std::string& expression) {
    if (!view_) return std::nullopt;
    const std::string code =
        "(function () { try { var v = (" + expression +
        ");"
        " var j = JSON.stringify(v === undefined ? null : v);"
        " return '1' + (j === undefined ? 'null' : j); } catch (e) { return '0'; } })()";
    wxString output;
    bool ok;
    {
        // The inner block ends the scope as soon as the script has returned, so reading the result
        // is no longer counted as running.
        ScriptScope scope;
        ok = view_->RunScript(wxString::FromUTF8(code), &output);
    }
    if (!ok) return std::nullopt;
    const wxScopedCharBuffer utf8 = output.utf8_str();
    std::string text(utf8.data(), utf8.length());
    // Depending on the toolkit version the string result may arrive JSON-quoted.
    if (!text.empty() && text.front() == '"') {
        // An unwrapped answer begins with 1 or 0, so a leading quote can only come from such
        // wrapping.
        const auto unquoted = ParseJson(text);
        const std::string* s = unquoted ? JsonText(*unquoted) : nullptr;
        if (!s) return std::nullopt;
        text = *s;
    }
    // Tells an exception in the script apart from a result that is null.
    if (text.empty() || text.front() != '1') return std::nullopt;
    return text.substr(1);
}

// An empty frame name loads the address into the view itself; otherwise a script sets the location
// of the named frame. True means that the load was asked for, not that the page arrived.
bool WxBrowser::Navigate(const std::string& url, const std::string& targetFrame) {
    if (!view_) return false;
    const std::string target = Utf8(LocationToUrl(url, baseFolder_));
    if (targetFrame.empty()) {
        view_->LoadURL(wxString::FromUTF8(target));
        return true;
    }
    auto done = Evaluate(
        "(function (f, url) { if (!f) return false; f.location.href = url; return true; })(" +
        FindFrameByName(targetFrame) + ", " + JsStringLiteral(target) + ")");
    // Only an explicit false from the script means that the frame is missing.
    if (done && *done == "false") {
        ReportDiagnosticUtf8("no frame \"" + Utf8(targetFrame) + "\" to show " + target);
        return false;
    }
    return true;
}

// Runs the code with the frame's own eval, so it sees that page's variables. The result stays
// JSON, only converted to Windows-1252: the code 1+1 gives 2, while a string keeps its quotes.
std::optional<std::string> WxBrowser::RunScript(const std::string& frameName,
                                                const std::string& code) {
    auto result = Evaluate("(function (f, code) { if (!f) throw 0; return f.eval(code); })(" +
                           FindFrameByName(frameName) + ", " + JsStringLiteral(Utf8(code)) + ")");
    if (!result) {
        // A script of the page may fail on purpose; a missing frame is worth a line.
        auto found = Evaluate(FindFrameByName(frameName) + " !== null");
        if (found && *found == "false")
            ReportDiagnosticUtf8("no frame \"" + Utf8(frameName) + "\" to run a script in");
        return std::nullopt;
    }
    return Utf8ToCp1252(*result);
}

// True means the code was compiled and scheduled, not that it has run; its result and later errors
// do not come back. Code with a syntax error fails in f.Function and gives false.
bool WxBrowser::RunScriptAsPage(const std::string& frameName, const std::string& code) {
    // The browser resolves a URL assigned to location against the document of
    // the outermost script running; a timer of the frame makes that the frame.
    auto result = Evaluate(
        "(function (f, code) {"
        "  if (!f) return false;"
        "  f.setTimeout(f.Function(code), 0);"
        "  return true;"
        "})(" +
        FindFrameByName(frameName) + ", " + JsStringLiteral(Utf8(code)) + ")");
    return result && *result == "true";
}

std::optional<std::string> WxBrowser::RunScriptAt(const std::vector<int>& framePath,
                                                  const std::string& code) {
    // The path is followed from the top window: {0, 2} is the third frame inside the first, and an
    // empty path is the top window itself. A step that leads nowhere, or a page not loaded from a
    // file, throws and so gives no result.
    auto result = Evaluate(
        "(function (path, code) {"
        "  var w = window;"
        "  for (var i = 0; i < path.length; i++) { w = w.frames[path[i]]; if (!w) throw 0; }"
        "  if (w.location.protocol !== 'file:') throw 0;"
        "  return w.eval(code);"
        "})(" +
        FramePathList(framePath) + ", " + JsStringLiteral(Utf8(code)) + ")");
    if (!result) return std::nullopt;
    return Utf8ToCp1252(*result);
}

bool WxBrowser::GoBack() {
    // WebKit is asked first, so the caller learns from false that there was nothing to go back to.
    if (!view_ || !view_->CanGoBack()) return false;
    view_->GoBack();
    return true;
}

bool WxBrowser::GoForward() {
    if (!view_ || !view_->CanGoForward()) return false;
    view_->GoForward();
    return true;
}

void WxBrowser::SetTextSize(TextSize size) {
    if (!view_) return;
    view_->SetZoomType(wxWEBVIEW_ZOOM_TYPE_TEXT);
    // The value is cast straight through, so the numbers of TextSize have to match those of
    // wxWebViewZoom.
    view_->SetZoom(static_cast<wxWebViewZoom>(static_cast<int>(size)));
}

void WxBrowser::SetZoomPercent(int percent) {
    // Zero and negative values are ignored; 125 becomes a factor of 1.25, applied to the whole
    // layout and not just the text.
    if (!view_ || percent <= 0) return;
    view_->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
    view_->SetZoomFactor(static_cast<float>(percent) / 100.0f);
}

void WxBrowser::Print(bool withBackgrounds) {
    if (!view_) return;
    // Must precede the print call, which reads the view's settings.
    if (auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend()))
        webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(native),
                                              withBackgrounds ? TRUE : FALSE);
    view_->Print();
}

void WxBrowser::Copy() {
    if (view_) view_->Copy();
}

void WxBrowser::Paste() {
    if (view_) view_->Paste();
}

void WxBrowser::Cut() {
    if (view_) view_->Cut();
}

// Gives the native GTK window to serve as a dialog's parent; null, when there is no view, is
// accepted by GTK and means no parent.
void* WxBrowser::TopLevelWindow() const {
    wxWindow* top = view_ ? wxGetTopLevelParent(view_) : nullptr;
    return top ? top->GetHandle() : nullptr;
}

void WxBrowser::PrintDocument(DocumentRef document, bool withBackgrounds) {
    StartPrint(document, withBackgrounds, PrintMode::Dialog);
}

void WxBrowser::PrintPreview(DocumentRef document, bool withBackgrounds) {
    StartPrint(document, withBackgrounds, PrintMode::Preview);
}

// Returns before anything is printed. The mode has to be stored before the script starts, as
// OnPrintRequested reads it when the request arrives.
void WxBrowser::StartPrint(DocumentRef document, bool withBackgrounds, PrintMode mode) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native) return;
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(native),
                                          withBackgrounds ? TRUE : FALSE);
    // The document's own print() hands the browser's print operation for
    // exactly that document (a frame's, too) to OnPrintRequested.
    pendingPrint_ = mode;
    const char* script =
        document == DocumentRef::Top ? "window.print()" : "window.frames[0].print()";
    webkit_web_view_evaluate_javascript(native, script, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// Decides where the print goes: into the fixed output file if one is set, into a temporary file
// for a preview, or to the dialog.
bool WxBrowser::OnPrintRequested(void* operation) {
    auto* op = static_cast<WebKitPrintOperation*>(operation);
    const PrintMode mode = pendingPrint_.value_or(PrintMode::Dialog);
    // Cleared at once, so a later print() by the page itself is not taken for a preview.
    pendingPrint_.reset();
    if (pageSetup_)
        webkit_print_operation_set_page_setup(op, static_cast<GtkPageSetup*>(pageSetup_));
    std::string target = printOutputFile_;
    std::string preview;
    if (target.empty() && mode == PrintMode::Preview) {
        std::string pattern = std::string(g_get_tmp_dir()) + "/tarvik-vorschau-XXXXXX.pdf";
        // mkstemps fills in the X characters in place and skips the last 4, the length of ".pdf".
        // It opens the file too, but only the name is needed, hence the close.
        int fd = mkstemps(pattern.data(), 4);
        if (fd < 0) return true;
        close(fd);
        target = preview = pattern;
        // Deleted together with the browser, so the viewer can use the file until then.
        previewFiles_.push_back(preview);
    }
    if (target.empty()) {
        webkit_print_operation_run_dialog(op, static_cast<GtkWindow*>(TopLevelWindow()));
        return true;
    }
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The toolkit's own file printer, by its (translated) name.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
    // A path that cannot be written as a URI leaves the destination to the printer's default.
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
    auto* job = new PrintJob{alive_, this, preview};
    g_free(uri);
    // Keeps the operation alive while it prints on its own; PrintJobEnded gives this reference
    // back.
    g_object_ref(op);
    g_signal_connect(op, "finished", G_CALLBACK(PrintJobEnded), job);
    g_signal_connect(op, "failed", G_CALLBACK(PrintJobFailed), job);
    webkit_print_operation_print(op);
    return true;
}

// An empty name means a print into the fixed output file: it is counted, but there is nothing to
// show.
void WxBrowser::OnPrintFinished(const std::string& previewFile) {
    ++printsFinished_;
    if (previewFile.empty()) return;
    if (previewHandler_)
        previewHandler_(previewFile);
    else
        OpenWithDesktop(previewFile);
}

// Goes through a GFile so that spaces and other special characters in the path are escaped in the
// URI. The result says whether a program was started, not whether it could show the file.
bool OpenWithDesktopViewer(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    gchar* uri = g_file_get_uri(file);
    g_object_unref(file);
    GError* error = nullptr;
    const bool started = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    if (error) g_error_free(error);
    g_free(uri);
    return started;
}

void WxBrowser::PageSetup() {
    GtkPageSetup* chosen = gtk_print_run_page_setup_dialog(
        static_cast<GtkWindow*>(TopLevelWindow()), static_cast<GtkPageSetup*>(pageSetup_), nullptr);
    if (!chosen) return;
    // GTK returns a setup that the caller owns. The old one can be released only now, as it served
    // as the dialog's starting point.
    if (pageSetup_) g_object_unref(pageSetup_);
    pageSetup_ = chosen;
}

std::string WxBrowser::TopDocumentTitle() {
    auto result = Evaluate("document.title");
    // A title that cannot be read is returned like an empty one.
    if (!result) return {};
    const auto title = ParseJson(*result);
    const std::string* s = title ? JsonText(*title) : nullptr;
    return s ? Utf8ToCp1252(*s) : std::string{};
}

bool WxBrowser::HasDocument(DocumentRef document) {
    // The double negation turns the object into a plain boolean, which JSON can carry; the frame
    // count is tested first so that a page without frames gives false instead of an exception.
    auto result = Evaluate(document == DocumentRef::Top
                               ? "!!document"
                               : "window.frames.length > 0 && !!window.frames[0].document");
    return result && *result == "true";
}

std::optional<std::vector<FormElement>> WxBrowser::FormElements(DocumentRef document,
                                                                const std::string& formName,
                                                                size_t maxElements) {
    // Lists elements in form order, at most maxElements of them. Those of kind "other" are kept as
    // well, so that a position in the list is the index SetHiddenValue expects. An input without a
    // type counts as text, as in HTML, and checkboxes and radio buttons share one kind. The value
    // is null for "other".
    auto result = Evaluate(
        "(function (f, max) {"
        "  if (!f) return null;"
        "  var out = [];"
        "  for (var i = 0; i < f.elements.length && i < max; i++) {"
        "    var e = f.elements[i], tag = e.tagName.toLowerCase();"
        "    var type = String(e.getAttribute('type') || 'text').toLowerCase();"
        "    var kind = 'other';"
        "    if (tag === 'textarea') kind = 'textarea';"
        "    else if (tag === 'input') {"
        "      if (type === 'checkbox' || type === 'radio') kind = 'option';"
        "      else if (type === 'hidden') kind = 'hidden';"
        "      else if (/^(text|password|search|email|url|tel|number)$/.test(type)) kind = 'text';"
        "    }"
        "    var has = kind !== 'other' && e.value !== undefined && e.value !== null;"
        "    out.push({kind: kind, name: String(e.getAttribute('name') || ''),"
        "              value: has ? String(e.value) : null});"
        "  }"
        "  return out;"
        "})(" +
        FindForm(document, formName) + ", " + std::to_string(maxElements) + ")");
    if (!result) return std::nullopt;
    const auto items = ParseJson(*result);
    // A missing form makes the script return null, which ends here; a form without elements is an
    // empty array and gives an empty vector.
    if (!items || !items->is_array()) return std::nullopt;
    std::vector<FormElement> elements;
    for (const nlohmann::json& item : *items) {
        FormElement e;
        if (const std::string* kind = JsonText(item, "kind")) e.kind = KindOf(*kind);
        if (const std::string* name = JsonText(item, "name")) e.name = Utf8ToCp1252(*name);
        // A null value is not a string, so e.value keeps its initial state.
        if (const std::string* value = JsonText(item, "value")) e.value = Utf8ToCp1252(*value);
        elements.push_back(std::move(e));
    }
    return elements;
}

bool WxBrowser::SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                               const std::string& value) {
    // Writes only if the element at that index is an input of type hidden, so an index that no
    // longer fits the page changes no visible field. A missing form or an index past the end gives
    // false.
    auto result = Evaluate(
        "(function (f, index, value) {"
        "  var e = f && f.elements[index];"
        "  if (!e || e.tagName.toLowerCase() !== 'input' ||"
        "      String(e.getAttribute('type') || '').toLowerCase() !== 'hidden') return false;"
        "  e.value = value;"
        "  return true;"
        "})(" +
        FindForm(document, formName) + ", " + std::to_string(index) + ", " +
        JsStringLiteral(Utf8(value)) + ")");
    return result && *result == "true";
}

}  // namespace tarvik
