// The page bridge's scripts put into every frame, and its reports taken.
#include <webkit2/webkit2.h>

#include "platform/diagnostics.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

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

}  // namespace

void WxBrowser::ConnectBridge(void* webView) {
    WebKitUserContentManager* manager =
        webkit_web_view_get_user_content_manager(static_cast<WebKitWebView*>(webView));
    contentManager_ = manager;
    std::string watchSignal = "script-message-received::";
    watchSignal += kWatchHandlerName;
    watchHandler_ =
        g_signal_connect(manager, watchSignal.c_str(), G_CALLBACK(WatchReportReceived), this);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kWatchHandlerName,
                                                                         kBridgeWorldName);
    AddScript(manager, PageBridgeWatchScript(), kBridgeWorldName);
    AddScript(manager, PageBridgePageScript(), nullptr);
}

void WxBrowser::QueueBridgeMessage(std::string message, BridgeChannel channel) {
    // The bridge cuts what it sends; a report this long is none of its own.
    if (channel != BridgeChannel::Watch || message.size() > kMaxBridgeMessage) {
        NoteDroppedMessage();
        return;
    }
    // Which document a frame shows is known before its scripts can navigate.
    if (bridge_.TakeDocumentReport(message, channel)) return;
    if (messages_.size() >= kMaxWaitingBridgeMessages) {
        NoteDroppedMessage();
        return;
    }
    // Handled after the browser's signal has returned, and never inside a
    // running script's nested event loop.
    messages_.emplace_back(channel, std::move(message));
    if (drainPosted_) return;
    drainPosted_ = true;
    scripts_.RunOutsideScripts([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.expired()) return;
        drainPosted_ = false;
        DrainMessages();
    });
}

void WxBrowser::NoteDroppedMessage() {
    // One line for a flood, and one now and then while it lasts.
    constexpr std::chrono::seconds kReportEvery{10};
    ++messagesDropped_;
    const auto now = std::chrono::steady_clock::now();
    if (dropReported_ && now - *dropReported_ < kReportEvery) return;
    dropReported_ = now;
    ReportDiagnostic("page bridge: " + std::to_string(messagesDropped_) +
                     " report(s) dropped: of a page's own scripts, too long, or too many waiting");
    messagesDropped_ = 0;
}

void WxBrowser::DrainMessages() {
    while (!messages_.empty()) {
        auto [channel, message] = std::move(messages_.front());
        messages_.pop_front();
        bridge_.HandleMessage(message, channel);
    }
}

}  // namespace tarvik
