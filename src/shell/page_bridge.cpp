#include "shell/page_bridge.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/script_text.h"
#include "platform/url_text.h"
#include "resources/page_scripts.h"
#include "shell/json.h"
#include "shell/work_origin.h"

namespace tarvik {
namespace {

std::optional<std::vector<int>> FramePath(const nlohmann::json& message) {
    const auto it = message.find("path");
    if (it == message.end() || !it->is_array() || it->size() > kMaxFrameDepth) return std::nullopt;
    std::vector<int> path;
    for (const nlohmann::json& item : *it) {
        if (!item.is_number()) return std::nullopt;
        const double n = item.get<double>();
        if (n < 0 || n > kMaxFrameIndex || std::floor(n) != n) return std::nullopt;
        path.push_back(static_cast<int>(n));
    }
    return path;
}

std::string TextOf(const nlohmann::json& message, std::string_view name) {
    const std::string* s = JsonText(message, name);
    return s ? Utf8ToCp1252(*s) : std::string{};
}

// An address a report names, as the program knows it.
std::string UrlOf(const nlohmann::json& message, std::string_view name) {
    const std::string* s = JsonText(message, name);
    return s ? Utf8ToCp1252(FromViewUrl(*s)) : std::string{};
}

bool FlagOf(const nlohmann::json& message, std::string_view name) {
    const auto it = message.find(name);
    return it != message.end() && it->is_boolean() && it->get<bool>();
}

// From the work's own documents, all of them above too.
bool FromWork(const nlohmann::json& message,
              const std::function<bool(const std::string& url)>& senderCheck) {
    return FlagOf(message, "work") && (!senderCheck || senderCheck(UrlOf(message, "from")));
}

// The body in a function called with the handler's name and the names of the
// page functions to wrap; kept apart from the page's own variables.
std::string Script(std::string_view body, const char* handler) {
    std::string names = "[";
    for (const std::string& n : WrappedPageFunctions()) {
        if (names.size() > 1) names += ", ";
        names += JsStringLiteral(n);
    }
    names += "]";
    return "(function (handlerName, wrapped) {\n  'use strict';\n" +
           std::string(BridgeCommonScript()) + std::string(body) + "})(" +
           JsStringLiteral(handler) + ", " + names + ");\n";
}

}  // namespace

std::string PageBridgeWatchScript() {
    return Script(BridgeWatchScript(), kWatchHandlerName);
}

std::string PageBridgePageScript() {
    return Script(BridgePageScript(), "");
}

bool PageBridge::ShowsForeignDocument() const {
    for (const auto& [path, shown] : documents_)
        if (shown.foreign) return true;
    return false;
}

bool PageBridge::TakeDocumentReport(std::string_view json, BridgeChannel channel) {
    if (channel != BridgeChannel::Watch) return false;
    auto message = ParseJson(json);
    if (!message || !message->is_object()) return false;
    const std::string kind = TextOf(*message, "kind");
    if (kind == "act") {
        if (actions_ && FromWork(*message, senderCheck_)) actions_->Act();
        return true;
    }
    if (kind != "start" && kind != "gone") return false;
    const std::vector<int> path = FramePath(*message).value_or(std::vector<int>{kUnknownFrame});
    auto inside = [&](const std::vector<int>& p) {
        return p.size() >= path.size() && std::equal(path.begin(), path.end(), p.begin());
    };
    // A foreign document's own handlers still run as it goes (pagehide,
    // unload): it counts as shown until its frame shows the next document.
    if (kind == "gone") {
        for (const auto& [p, shown] : documents_)
            if (inside(p) && shown.foreign) return true;
    }
    // The frame's former document is gone, and every frame inside it.
    for (auto it = documents_.begin(); it != documents_.end();)
        it = inside(it->first) ? documents_.erase(it) : std::next(it);
    if (kind != "start") return true;
    const std::string url = UrlOf(*message, "url");
    const std::string* raw = JsonText(*message, "url");
    const bool web =
        StartsWithIgnoringAsciiCase(url, "http://") || StartsWithIgnoringAsciiCase(url, "https://");
    documents_[path] = {url, !FlagOf(*message, "work") && !web};
    // A local file shown from its file URL goes under the origin it belongs to.
    if (raw && StartsWithIgnoringAsciiCase(*raw, "file:") && path.size() <= kMaxFrameDepth &&
        (path.empty() || path.front() != kUnknownFrame) && workFileCheck_ && workFileCheck_(url))
        browser_.ReplaceDocumentAt(path, url);
    return true;
}

void PageBridge::HandleMessage(std::string_view json, BridgeChannel channel) {
    if (TakeDocumentReport(json, channel)) return;
    auto message = ParseJson(json);
    if (!message || !message->is_object()) return;
    std::string kind = TextOf(*message, "kind");
    const bool watch = channel == BridgeChannel::Watch;
    // Only pages the program trusts may have scripts run or windows opened.
    const bool trusted = watch && FromWork(*message, senderCheck_);
    if (kind == "load" && watch) {
        events_.DocumentComplete(
            {UrlOf(*message, "url"), TextOf(*message, "frame"), FlagOf(*message, "top")});
    } else if (kind == "link" && trusted) {
        std::string url = TextOf(*message, "url");
        auto path = FramePath(*message);
        if (!IsJavascriptUrl(url) || !path) return;
        if (events_.BeforeNavigate({url, NavigationOrigin::PageLink})) return;
        browser_.RunScriptAt(*path, JavascriptBody(url));
    } else if (kind == "call" && trusted) {
        std::string name = TextOf(*message, "name");
        auto path = FramePath(*message);
        bool known = false;
        for (const std::string& n : WrappedPageFunctions()) known = known || n == name;
        if (!known || !path) return;
        if (events_.BeforeNavigate({"javascript:" + name + "()", NavigationOrigin::PageFunction}))
            return;
        browser_.RunScriptAt(
            *path, std::string(CallOriginalScript()) + "(window[" + JsStringLiteral(name) + "])");
    } else if (kind == "context" && watch) {
        if (contextMenuObserver_) contextMenuObserver_(UrlOf(*message, "url"));
    } else if (kind == "open" && trusted) {
        // The reader's action, not the document's: one click opens one
        // window, whichever frames ask.
        const uint64_t action = actions_ ? actions_->Current() : 0;
        const bool user = FlagOf(*message, "user") && (!actions_ || action != 0);
        events_.NewWindow(
            {UrlOf(*message, "url"), user,
             actions_ ? "reader:" + std::to_string(action) : TextOf(*message, "action")});
    }
}

}  // namespace tarvik
