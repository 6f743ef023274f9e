#include "shell/browser_wx.h"

#include <webkit2/webkit2.h>
#include <wx/app.h>

#include "platform/cp1252.h"
#include "shell/diagnostics.h"
#include "shell/dialogs_wx.h"
#include "shell/json.h"
#include "shell/url_text.h"

namespace tarvik {
namespace {

// Keeps the page shown when a load fails; WebKit would put its own error page in its place.
// A load the program or a download stopped on purpose is no failure.
gboolean KeepPageOnFailedLoad(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                              gpointer) {
    if (error && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
        !g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        ReportDiagnosticUtf8(std::string("page not loaded: ") + (uri ? uri : "") + ": " +
                             error->message);
    return TRUE;
}

// Bridge reports straight from WebKit: the toolkit's own registration runs a
// synchronous script that waits for the web process, which costs the start
// about half a second, and it knows no script worlds.
void QueueReport(WebKitJavascriptResult* result, gpointer self, BridgeChannel channel) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    if (!text) return;
    static_cast<WxBrowser*>(self)->QueueBridgeMessage(text, channel);
    g_free(text);
}

void WatchReportReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    QueueReport(result, self, BridgeChannel::Watch);
}

void PageReportReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    QueueReport(result, self, BridgeChannel::Page);
}

void AddScript(WebKitUserContentManager* manager, const std::string& source, const char* world) {
    WebKitUserScript* script =
        world
            ? webkit_user_script_new_for_world(
                  source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

std::string Utf8(const std::string& cp1252) {
    return Cp1252ToUtf8(cp1252);
}

// Script (UTF-8) that finds a frame window by name anywhere in the frame tree.
std::string FindFrameByName(const std::string& name) {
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

std::string FramePathList(const std::vector<int>& path) {
    std::string list = "[";
    for (size_t i = 0; i < path.size(); ++i) list += (i ? "," : "") + std::to_string(path[i]);
    return list + "]";
}

std::string DocumentExpression(DocumentRef document) {
    return document == DocumentRef::Top ? "document" : "window.frames[0].document";
}

// Script part (UTF-8) giving the first form of that name, or null.
std::string FindForm(DocumentRef document, const std::string& formName) {
    return "(function (d, name) {"
           "  for (var i = 0; i < d.forms.length; i++) {"
           "    var f = d.forms[i];"
           "    if (f.getAttribute('name') === name || f.id === name) return f;"
           "  }"
           "  return null;"
           "})(" +
           DocumentExpression(document) + ", " + JsStringLiteral(Utf8(formName)) + ")";
}

ElementKind KindOf(const std::string& kind) {
    if (kind == "option") return ElementKind::OptionButton;
    if (kind == "text") return ElementKind::TextInput;
    if (kind == "textarea") return ElementKind::TextArea;
    if (kind == "hidden") return ElementKind::Hidden;
    return ElementKind::Other;
}

}  // namespace

WxBrowser::WxBrowser(wxWindow* parent, NavigationEvents& events, std::string baseFolder,
                     const wxString& backend)
    : events_(events), bridge_(*this, events), baseFolder_(std::move(baseFolder)) {
    if (!wxWebView::IsBackendAvailable(backend)) return;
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
    // The frameset and its pages are local files that reach into each other.
    WebKitSettings* settings = webkit_web_view_get_settings(native);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(native, "load-failed", G_CALLBACK(KeepPageOnFailedLoad), nullptr);

    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(native);
    contentManager_ = manager;
    const std::string watchSignal = std::string("script-message-received::") + kWatchHandlerName;
    const std::string pageSignal = std::string("script-message-received::") + kPageHandlerName;
    watchHandler_ =
        g_signal_connect(manager, watchSignal.c_str(), G_CALLBACK(WatchReportReceived), this);
    pageHandler_ =
        g_signal_connect(manager, pageSignal.c_str(), G_CALLBACK(PageReportReceived), this);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kWatchHandlerName,
                                                                         kBridgeWorldName);
    webkit_user_content_manager_register_script_message_handler(manager, kPageHandlerName);
    AddScript(manager, PageBridgeWatchScript(), kBridgeWorldName);
    AddScript(manager, PageBridgePageScript(), nullptr);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &WxBrowser::OnNavigating, this);
    view_->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WxBrowser::OnNewWindow, this);
}

WxBrowser::~WxBrowser() {
    if (contentManager_) {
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
    if (events_.BeforeNavigate(request)) event.Veto();
}

void WxBrowser::OnNewWindow(wxWebViewEvent& event) {
    events_.NewWindow(
        {CoreText(event.GetURL()), event.GetNavigationAction() == wxWEBVIEW_NAV_ACTION_USER});
}

void WxBrowser::QueueBridgeMessage(std::string message, BridgeChannel channel) {
    // Handled after the browser's signal has returned, and never inside a
    // running script's nested event loop.
    messages_.emplace_back(channel, std::move(message));
    PostDrain();
}

void WxBrowser::PostDrain() {
    if (drainPosted_) return;
    drainPosted_ = true;
    std::weak_ptr<char> alive = alive_;
    wxTheApp->CallAfter([this, alive] {
        if (alive.expired()) return;
        drainPosted_ = false;
        DrainMessages();
    });
}

void WxBrowser::DrainMessages() {
    if (scriptDepth_ > 0) return;  // picked up again when the script returns
    while (!messages_.empty()) {
        auto [channel, message] = std::move(messages_.front());
        messages_.pop_front();
        bridge_.HandleMessage(message, channel);
    }
}

std::optional<std::string> WxBrowser::Evaluate(const std::string& expression) {
    if (!view_) return std::nullopt;
    const std::string code =
        "(function () { try { var v = (" + expression +
        ");"
        " var j = JSON.stringify(v === undefined ? null : v);"
        " return '1' + (j === undefined ? 'null' : j); } catch (e) { return '0'; } })()";
    wxString output;
    ++scriptDepth_;
    bool ok = view_->RunScript(wxString::FromUTF8(code), &output);
    --scriptDepth_;
    if (scriptDepth_ == 0 && !messages_.empty()) PostDrain();
    if (!ok) return std::nullopt;
    const wxScopedCharBuffer utf8 = output.utf8_str();
    std::string text(utf8.data(), utf8.length());
    // Depending on the toolkit version the string result may arrive JSON-quoted.
    if (!text.empty() && text.front() == '"') {
        auto unquoted = ParseJson(text);
        if (!unquoted || !unquoted->String()) return std::nullopt;
        text = *unquoted->String();
    }
    if (text.empty() || text.front() != '1') return std::nullopt;
    return text.substr(1);
}

void WxBrowser::Navigate(const std::string& url, const std::string& targetFrame) {
    if (!view_) return;
    const std::string target = Utf8(LocationToUrl(url, baseFolder_));
    if (targetFrame.empty()) {
        view_->LoadURL(wxString::FromUTF8(target));
        return;
    }
    auto done = Evaluate(
        "(function (f, url) { if (!f) return false; f.location.href = url; return true; })(" +
        FindFrameByName(targetFrame) + ", " + JsStringLiteral(target) + ")");
    if (done && *done == "false")
        ReportDiagnosticUtf8("no frame \"" + Utf8(targetFrame) + "\" to show " + target);
}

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

std::optional<std::string> WxBrowser::RunScriptAt(const std::vector<int>& framePath,
                                                  const std::string& code) {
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
    if (!view_ || !view_->CanGoBack()) return false;
    view_->GoBack();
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

void WxBrowser::Print(bool withBackgrounds) {
    if (!view_) return;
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

std::string WxBrowser::TopDocumentTitle() {
    auto result = Evaluate("document.title");
    if (!result) return {};
    auto title = ParseJson(*result);
    return title && title->String() ? Utf8ToCp1252(*title->String()) : std::string{};
}

bool WxBrowser::HasDocument(DocumentRef document) {
    auto result = Evaluate(document == DocumentRef::Top
                               ? "!!document"
                               : "window.frames.length > 0 && !!window.frames[0].document");
    return result && *result == "true";
}

std::optional<std::vector<FormElement>> WxBrowser::FormElements(DocumentRef document,
                                                                const std::string& formName,
                                                                size_t maxElements) {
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
    auto parsed = ParseJson(*result);
    const JsonArray* items = parsed ? parsed->Array() : nullptr;
    if (!items) return std::nullopt;
    std::vector<FormElement> elements;
    for (const JsonValue& item : *items) {
        FormElement e;
        const JsonValue* kind = item.Member("kind");
        const JsonValue* name = item.Member("name");
        const JsonValue* value = item.Member("value");
        if (kind && kind->String()) e.kind = KindOf(*kind->String());
        if (name && name->String()) e.name = Utf8ToCp1252(*name->String());
        if (value && value->String()) e.value = Utf8ToCp1252(*value->String());
        elements.push_back(std::move(e));
    }
    return elements;
}

bool WxBrowser::SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                               const std::string& value) {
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
