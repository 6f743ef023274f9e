#include "shell/wx/browser_wx.h"

#include <EGL/egl.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/paths.h"
#include "shell/acceleration.h"
#include "shell/work_origin.h"

namespace tarvik {

WxBrowser::WxBrowser(wxWindow* parent, NavigationEvents& events, ScriptQueue& scripts,
                     std::string baseFolder, const std::string& workRoot, const wxString& backend)
    : events_(events),
      scripts_(scripts),
      bridge_(*this, events),
      baseFolder_(std::move(baseFolder)),
      workRoot_(workRoot) {
    if (!wxWebView::IsBackendAvailable(backend)) return;
    ChooseDrawingPath();
    // Before the first view starts its web process, which takes the
    // scheme's rules only as it starts.
    RegisterWorkScheme(webkit_web_context_get_default());
    wxWebView* view = wxWebView::New(backend);
    if (!view) return;
    if (!view->Create(parent, wxID_ANY, wxASCII_STR(wxWebViewDefaultURLStr))) {
        delete view;
        return;
    }
    auto* native = static_cast<WebKitWebView*>(view->GetNativeBackend());
    if (!native) {  // the bridge needs WebKit's own calls
        view->Destroy();
        return;
    }
    view_ = view;
    // Local files outside the work reach into each other as before; the
    // work's pages are of an origin of their own, which they cannot reach.
    WebKitSettings* settings = webkit_web_view_get_settings(native);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    ServeWorkOrigin(native);
    ConnectNavigation(native);
    ConnectContextMenu(native);
    ConnectInput(native);
    ConnectPrinting(native);
    ConnectBridge(native);
}

WxBrowser::~WxBrowser() {
    AbandonChapterPrint();
    StopServingWorkOrigin(this);
    for (const std::string& file : previewFiles_) std::remove(file.c_str());
    for (void* action : {newWindowAction_, commandAction_}) {
        if (!action) continue;
        g_signal_handlers_disconnect_by_data(action, this);
        g_object_unref(action);
    }
    if (view_) {
        if (auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend()))
            g_signal_handlers_disconnect_by_data(native, this);
    }
    if (pageSetup_) g_object_unref(pageSetup_);
    if (contentManager_) {
        g_signal_handler_disconnect(contentManager_, watchHandler_);
    }
    if (view_) {
        view_->Unbind(wxEVT_WEBVIEW_NAVIGATING, &WxBrowser::OnNavigating, this);
        view_->Unbind(wxEVT_WEBVIEW_NEWWINDOW, &WxBrowser::OnNewWindow, this);
    }
}

void FocusWebPage(wxWebView* view) {
    auto* native = view ? static_cast<GtkWidget*>(view->GetNativeBackend()) : nullptr;
    if (!native) {
        if (view) view->SetFocus();
        return;
    }
    gtk_widget_grab_focus(native);
    // A frameset itself cannot scroll: while none of its frames has the
    // keyboard, the first frame (the content) gets it, down to a page.
    constexpr const char* kFocusFirstFrame =
        "(function () { var w = window; try {"
        " while (w.document.activeElement && w.document.activeElement.tagName === 'FRAMESET'"
        " && w.frames.length) w = w.frames[0];"
        " if (w !== window) w.focus(); } catch (e) {} })()";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(native), kFocusFirstFrame, -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

bool WxBrowser::CanGoBack() const {
    if (!view_ || !view_->CanGoBack()) return false;
    // The empty page the view is created with is no page of the reader's.
    auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend());
    WebKitBackForwardList* list = native ? webkit_web_view_get_back_forward_list(native) : nullptr;
    if (!list) return true;
    GList* back = webkit_back_forward_list_get_back_list(list);
    bool real = false;
    for (GList* item = back; item && !real; item = item->next) {
        const char* uri =
            webkit_back_forward_list_item_get_uri(WEBKIT_BACK_FORWARD_LIST_ITEM(item->data));
        real = uri && std::string_view(uri) != "about:blank";
    }
    g_list_free(back);
    return real;
}

bool WxBrowser::GoBack() {
    if (!CanGoBack()) return false;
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
    view_->SetZoom(static_cast<wxWebViewZoom>(static_cast<int>(size)));
}

void WxBrowser::SetZoomPercent(int percent) {
    if (!view_ || percent <= 0) return;
    view_->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
    view_->SetZoomFactor(static_cast<float>(percent) / 100.0f);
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

void* WxBrowser::TopLevelWindow() const {
    wxWindow* top = view_ ? wxGetTopLevelParent(view_) : nullptr;
    return top ? top->GetHandle() : nullptr;
}

namespace {

// WebKit's side in this process opens a GL display as it starts the web
// process, although without compositing it never draws with one; that loads
// and starts the software renderer here, on the main thread (some hundred
// milliseconds, 17 MiB). The GL dispatch library reads its list of drivers
// once, at its first call: made here with an empty list, this process keeps
// none, while the web process, started later with the list unset, finds them
// as before. Only on X11, where the toolkit needs no GL once its probe is off;
// a list of the person's own stays.
void KeepGlOutOfThisProcess() {
    static constexpr const char* kDriverList = "__EGL_VENDOR_LIBRARY_FILENAMES";
    if (getenv(kDriverList) || !getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) return;
    setenv(kDriverList, "/dev/null", 1);
    eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    unsetenv(kDriverList);
}

}  // namespace

void ChooseDrawingPath() {
    // The environment is the process's: chosen once, at the first call.
    static bool chosen = false;
    if (std::exchange(chosen, true)) return;
    if (AccelerationFor(FolderEntries(kGraphicsDeviceFolder)) != BrowserAcceleration::Never) return;
    // WebKit takes the choice only before its first page: the policy set on a
    // view that exists already leaves it blank. A choice of the person's own
    // in the environment stays. Without compositing the renderer that shares
    // composited frames has nothing to do, yet probing for it holds up the
    // view's creation by a few hundred milliseconds.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    // Nothing of ours draws with GL then, yet GDK's probe for it starts the
    // software renderer as the display opens (about 80 ms of processor time).
    setenv("GDK_GL", "disable", 0);
    KeepGlOutOfThisProcess();
}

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

}  // namespace tarvik
