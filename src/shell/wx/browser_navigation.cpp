// The browser's loads: navigations asked, new windows, loads that failed, and
// downloads, which are refused.
#include <webkit2/webkit2.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "shell/work_origin.h"
#include "shell/wx/browser_wx.h"
#include "shell/wx/dialogs_wx.h"

namespace tarvik {
namespace {

// Keeps the page shown when a load fails; WebKit would put its own error page
// in its place. A load the program or a download stopped on purpose is no
// failure; a missing local file is reported.
gboolean KeepPageOnFailedLoad(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                              gpointer self) {
    if (error && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
        !g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        ReportDiagnosticUtf8(std::string("page not loaded: ") + (uri ? uri : "") + ": " +
                             error->message);
    const bool notFound = error && uri && (g_str_has_prefix(uri, "file:") || IsLocalViewUrl(uri)) &&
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

}  // namespace

void WxBrowser::ConnectNavigation(void* webView) {
    auto* native = static_cast<WebKitWebView*>(webView);
    g_signal_connect(native, "load-failed", G_CALLBACK(KeepPageOnFailedLoad), this);
    WebKitWebContext* context = webkit_web_view_get_context(native);
    if (!g_signal_handler_find(context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                               (gpointer)RefuseDownload, nullptr))
        g_signal_connect(context, "download-started", G_CALLBACK(RefuseDownload), nullptr);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &WxBrowser::OnNavigating, this);
    view_->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WxBrowser::OnNewWindow, this);
}

void WxBrowser::OnNavigating(wxWebViewEvent& event) {
    // The program knows the work's pages by their file URLs. A page of the
    // work loaded from its file URL or under the other files' origin is not
    // of the work's origin: it asks for nothing.
    const std::string raw = event.GetURL().utf8_string();
    const bool local = g_str_has_prefix(raw.c_str(), "file:") || IsLocalViewUrl(raw);
    const NavigationOrigin origin =
        local && !IsWorkOriginUrl(raw) ? NavigationOrigin::OutsideWork : NavigationOrigin::Browser;
    NavigationRequest request{Utf8ToCp1252(FromViewUrl(raw)), origin};
    if (events_.BeforeNavigate(request)) event.Veto();
}

void WxBrowser::OnNewWindow(wxWebViewEvent& event) {
    // Links of the work's pages ask through the page bridge, which knows the
    // page that asks; what reaches the browser itself comes from elsewhere.
    events_.NewWindow({Utf8ToCp1252(FromViewUrl(event.GetURL().utf8_string())), false});
}

void WxBrowser::LoadFailed(const std::string& uri, bool notFound) {
    events_.LoadFailed(Utf8ToCp1252(FromViewUrl(uri)), notFound);
}

}  // namespace tarvik
