// The work's own origin: its files served under the program's scheme, so that
// the browser's same-origin policy keeps every other page out of them.
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <map>

#include "platform/url_text.h"
#include "shell/work_origin.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// The work each view shows (the scheme is the web context's, for all views).
std::map<WebKitWebView*, const std::string*>& ServedWorks() {
    static std::map<WebKitWebView*, const std::string*> works;
    return works;
}

void FinishWithText(WebKitURISchemeRequest* request, const std::string& text) {
    GInputStream* stream = g_memory_input_stream_new_from_data(
        g_strdup(text.c_str()), static_cast<gssize>(text.size()), g_free);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(text.size()),
                                     "text/html");
    g_object_unref(stream);
}

void FinishNotFound(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Datei nicht gefunden");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void ServeWorkFile(WebKitURISchemeRequest* request, gpointer) {
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto served = ServedWorks().find(view);
    const std::string root = served != ServedWorks().end() ? *served->second : std::string{};
    const auto path = ServedFileOf(uri, root);
    if (!path) {
        // A relative link out of the work, or into it from elsewhere: the
        // file is shown under the origin it belongs to.
        const std::string file = FromViewUrl(uri);
        if (IsLocalViewUrl(uri) && !FileUrlToPath(file).empty())
            FinishWithText(request, ForwardingDocument(ToViewUrl(file, root)));
        else
            FinishNotFound(request);
        return;
    }
    // Only regular files: a pipe would never end.
    struct stat st {};
    if (stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        FinishNotFound(request);
        return;
    }
    GFile* file = g_file_new_for_path(path->c_str());
    GError* error = nullptr;
    GFileInputStream* stream = g_file_read(file, nullptr, &error);
    g_object_unref(file);
    if (!stream) {
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    gchar* type = g_content_type_guess(path->c_str(), nullptr, 0, nullptr);
    gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream),
                                     static_cast<gint64>(st.st_size),
                                     mime ? mime : "application/octet-stream");
    g_free(mime);
    g_free(type);
    g_object_unref(stream);
}

}  // namespace

void WxBrowser::ServeWorkOrigin(void* webView) {
    auto* native = static_cast<WebKitWebView*>(webView);
    ServedWorks()[native] = &workRoot_;
    RegisterWorkScheme(webkit_web_view_get_context(native));
}

void WxBrowser::ServeWorkOriginTo(void* otherView) {
    auto* copy = static_cast<WebKitWebView*>(otherView);
    ServedWorks()[copy] = &workRoot_;
    g_signal_connect(copy, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         ServedWorks().erase(WEBKIT_WEB_VIEW(widget));
                     }),
                     nullptr);
}

void RegisterWorkScheme(void* webContext) {
    auto* context = static_cast<WebKitWebContext*>(webContext);
    static std::map<WebKitWebContext*, bool> registered;
    if (registered[context]) return;
    registered[context] = true;
    const std::string scheme(kWorkScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), ServeWorkFile, nullptr,
                                           nullptr);
    // Local: the work's pages show local files (pictures the reader chose)
    // and web pages may not load them.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
}

void StopServingWorkOrigin(WxBrowser* browser) {
    wxWebView* view = browser->View();
    if (!view) return;
    ServedWorks().erase(static_cast<WebKitWebView*>(view->GetNativeBackend()));
}

}  // namespace tarvik
