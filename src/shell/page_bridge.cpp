#include "shell/page_bridge.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/cp1252.h"
#include "platform/url_text.h"
#include "shell/json.h"

namespace tarvik {
namespace {

// Kept short and old-fashioned: they run in every frame before the page's own scripts.
constexpr const char* kCommon = R"JS(
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.@HANDLER@;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  // This document, told apart from every other; a page kept in memory and
  // shown again keeps it. The person's actions in it: a click or a key is one.
  var doc = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var actions = 0;
  function framePath() {
    var path = [];
    try {
      for (var w = window; w !== w.parent; w = w.parent) {
        var siblings = w.parent.frames, i = 0;
        while (i < siblings.length && siblings[i] !== w) i++;
        if (i >= siblings.length) return null;
        path.unshift(i);
      }
    } catch (e) { return null; }
    return path;
  }
  function send(message) {
    message.from = String(location.href);
    message.frame = String(window.name || '');
    message.top = window === window.top;
    message.path = framePath();
    message.doc = doc;
    message.action = doc + ':' + actions;
    try { post(stringify(message)); } catch (e) {}
  }
)JS";

// In our own world: sees the shared document and events, not the page's variables.
constexpr const char* kWatch = R"JS(
  // Before any script of the page runs: which document this frame shows now.
  send({kind: 'start', url: String(location.href)});
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, function (event) { if (event.isTrusted) actions++; }, true);
  });
  window.addEventListener('pagehide', function (event) {
    if (event.isTrusted) send({kind: 'gone'});
  });
  // A page kept in memory and shown again starts without this script running anew.
  window.addEventListener('pageshow', function (event) {
    if (event.isTrusted && event.persisted) send({kind: 'start', url: String(location.href)});
  });
  window.addEventListener('load', function () {
    send({kind: 'load', url: String(location.href)});
  });
  // The frame a context menu was asked for, for its "Open Frame in New Window".
  document.addEventListener('contextmenu', function () {
    send({kind: 'context', url: String(location.href)});
  }, true);
  // Script links of the work's own pages go through the program first.
  if (location.protocol !== 'file:') return;
  document.addEventListener('click', function (event) {
    var node = event.target;
    while (node && !(node.nodeType === 1 && /^(a|area)$/i.test(node.nodeName) &&
                     node.hasAttribute('href'))) node = node.parentNode;
    if (!node || event.defaultPrevented) return;
    var href = String(node.getAttribute('href')).replace(/^\s+|\s+$/g, '');
    if (/^javascript:/i.test(href)) {
      event.preventDefault();
      send({kind: 'link', url: href});
    } else if (String(node.getAttribute('target') || '').toLowerCase() === '_blank') {
      // A link into a new window: the program decides, knowing who asks.
      event.preventDefault();
      send({kind: 'open', url: String(node.href), user: event.isTrusted});
    }
  }, true);
  // What the wrappers among the page's scripts ask for, reported from here:
  // the frame that asks is then known for sure, whatever its scripts claim.
  function fromPage(kind, report) {
    document.addEventListener('tarvik-' + kind, function (event) {
      var root = document.documentElement;
      if (!root || event.target !== root) return;
      var value = root.getAttribute('data-tarvik-' + kind);
      if (value !== null) report(value);
    }, true);
  }
  fromPage('call', function (name) { send({kind: 'call', name: name}); });
  fromPage('open', function (url) {
    var activation = navigator.userActivation;
    send({kind: 'open', url: url, user: !!(activation && activation.isActive)});
  });
)JS";

// Among the page's scripts: wraps the page functions and replaces window.open,
// which would end the whole program inside the browser.
constexpr const char* kPage = R"JS(
  var wrapped = @WRAPPED@;
  // Handed to the watching part through the document both share.
  function ask(kind, value) {
    var root = document.documentElement;
    if (!root) return;
    try {
      root.setAttribute('data-tarvik-' + kind, value);
      root.dispatchEvent(new Event('tarvik-' + kind));
    } catch (e) {}
    try { root.removeAttribute('data-tarvik-' + kind); } catch (e) {}
  }
  function wrap() {
    wrapped.forEach(function (name) {
      var original = window[name];
      if (typeof original !== 'function' || original.tarvikOriginal) return;
      var wrapper = function () { ask('call', name); };
      wrapper.tarvikOriginal = original;
      try { window[name] = wrapper; } catch (e) {}
    });
  }
  document.addEventListener('DOMContentLoaded', wrap, true);
  window.addEventListener('load', wrap, true);
  window.open = function (url) {
    var target = '';
    try { target = new URL(String(url === undefined ? '' : url), location.href).href; } catch (e) {}
    ask('open', target);
    return null;
  };
)JS";

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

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

std::string Script(const char* body, const char* handler) {
    std::string script =
        std::string("(function () {\n  'use strict';") + kCommon + body + "})();\n";
    std::string names = "[";
    for (const std::string& n : WrappedPageFunctions()) {
        if (names.size() > 1) names += ", ";
        names += JsStringLiteral(n);
    }
    names += "]";
    ReplaceAll(script, "@HANDLER@", handler);
    ReplaceAll(script, "@WRAPPED@", names);
    return script;
}

}  // namespace

std::string PageBridgeWatchScript() {
    return Script(kWatch, kWatchHandlerName);
}

std::string PageBridgePageScript() {
    return Script(kPage, kPageHandlerName);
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
            *path, "(function (f) { if (f && f.tarvikOriginal) f.tarvikOriginal(); })(window[" +
                       JsStringLiteral(name) + "])");
    } else if (kind == "context" && watch) {
        if (contextMenuObserver_) contextMenuObserver_(TextOf(*message, "url"));
    } else if (kind == "open" && trusted) {
        events_.NewWindow(
            {TextOf(*message, "url"), FlagOf(*message, "user"), TextOf(*message, "action")});
    }
}

}  // namespace tarvik
