#include "shell/page_bridge.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/cp1252.h"
#include "platform/script_text.h"
#include "platform/url_text.h"
#include "resources/page_scripts.h"
#include "shell/json.h"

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

bool FlagOf(const nlohmann::json& message, std::string_view name) {
    const auto it = message.find(name);
    return it != message.end() && it->is_boolean() && it->get<bool>();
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
    return Script(BridgePageScript(), kPageHandlerName);
}

bool PageBridge::ShowsForeignDocument() const {
    if (!foreignCheck_) return false;
    for (const auto& [path, shown] : documents_)
        if (foreignCheck_(shown.url)) return true;
    return false;
}

std::optional<std::string> PageBridge::ShownUrl(const std::vector<int>& path) const {
    auto it = documents_.find(path);
    if (it == documents_.end()) return std::nullopt;
    return it->second.url;
}

bool PageBridge::ShowsTaintedDocument() const {
    for (const auto& [path, shown] : documents_)
        if (shown.tainted) return true;
    return false;
}

bool PageBridge::ForeignCodeMayRun() const {
    return ShowsForeignDocument() || ShowsTaintedDocument();
}

bool PageBridge::NeedsReload() const {
    return !ShowsForeignDocument() && ShowsTaintedDocument();
}

bool PageBridge::TakeDocumentReport(std::string_view json, BridgeChannel channel) {
    if (channel != BridgeChannel::Watch) return false;
    auto message = ParseJson(json);
    if (!message || !message->is_object()) return false;
    const std::string kind = TextOf(*message, "kind");
    if (kind != "start" && kind != "gone") return false;
    const std::vector<int> path = FramePath(*message).value_or(std::vector<int>{kUnknownFrame});
    // The frame's former document is gone, and every frame inside it.
    for (auto it = documents_.begin(); it != documents_.end();) {
        const std::vector<int>& p = it->first;
        const bool inside =
            p.size() >= path.size() && std::equal(path.begin(), path.end(), p.begin());
        it = inside ? documents_.erase(it) : std::next(it);
    }
    if (kind != "start") return true;
    const std::string id = TextOf(*message, "doc");
    documents_[path] = {TextOf(*message, "url"), id, !id.empty() && tainted_.count(id) > 0};
    // A foreign document may script every document beside it, and a document
    // it reached may script those that come after: all of them stay untrusted
    // for as long as they exist, also when shown again from memory.
    if (!ShowsForeignDocument() && !ShowsTaintedDocument()) return true;
    for (auto& [p, shown] : documents_) {
        shown.tainted = true;
        if (!shown.id.empty() && tainted_.size() < kMaxTaintedDocuments) tainted_.insert(shown.id);
    }
    // The work's pages are shown again: the view is loaded anew, and with it
    // every document that code of the foreign one may have reached.
    if (NeedsReload() && reloadRequest_) reloadRequest_();
    return true;
}

void PageBridge::HandleMessage(std::string_view json, BridgeChannel channel) {
    if (TakeDocumentReport(json, channel)) return;
    auto message = ParseJson(json);
    if (!message || !message->is_object()) return;
    std::string kind = TextOf(*message, "kind");
    const bool watch = channel == BridgeChannel::Watch;
    // Only pages the program trusts may have scripts run or windows opened.
    const bool trusted = watch && (!senderCheck_ || senderCheck_(TextOf(*message, "from")));
    if (kind == "load" && watch) {
        events_.DocumentComplete(
            {TextOf(*message, "url"), TextOf(*message, "frame"), FlagOf(*message, "top")});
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
        if (contextMenuObserver_) contextMenuObserver_(TextOf(*message, "url"));
    } else if (kind == "open" && trusted) {
        events_.NewWindow(
            {TextOf(*message, "url"), FlagOf(*message, "user"), TextOf(*message, "action")});
    }
}

}  // namespace tarvik
