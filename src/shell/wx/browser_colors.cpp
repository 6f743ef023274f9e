// Dark pages: the desktop's dark colours for the pages that have dark styles
// of their own (prefers-color-scheme), and the program's dark style sheet for
// the others. Printing stays light: the sheet is for the screen alone.
#include <webkit2/webkit2.h>

#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// Marks a document without dark styles of its own, so that the sheet below
// applies to it alone.
constexpr const char* kMarkScript = R"JS(
(function mark(w) {
  try {
    var d = w.document;
    var own = false;
    var meta = d.querySelector('meta[name="color-scheme"]');
    if (meta && /dark/.test(meta.content)) own = true;
    for (var i = 0; !own && i < d.styleSheets.length; i++) {
      var rules;
      try { rules = d.styleSheets[i].cssRules; } catch (e) { continue; }
      for (var k = 0; rules && k < rules.length; k++)
        if (rules[k].media && /prefers-color-scheme\s*:\s*dark/.test(rules[k].media.mediaText)) { own = true; break; }
    }
    if (d.documentElement) {
      if (own) d.documentElement.removeAttribute('data-tvk-dunkel');
      else d.documentElement.setAttribute('data-tvk-dunkel', '');
    }
    for (var f = 0; f < w.frames.length; f++) mark(w.frames[f]);
  } catch (e) {}
})
)JS";

// Light text on a dark ground (about 15:1), links and visited links above
// 7:1, the hits and the find colours as bright as before; pictures untouched.
constexpr const char* kDarkSheet = R"CSS(
@media screen {
  html[data-tvk-dunkel] { background: #121212 !important; color-scheme: dark; }
  html[data-tvk-dunkel] body, html[data-tvk-dunkel] body *:not(img):not(video):not(svg):not(canvas) {
    background-color: transparent !important; color: #e8e8e8 !important; border-color: #5f6368 !important;
    text-shadow: none !important; }
  html[data-tvk-dunkel] body { background-color: #121212 !important; }
  html[data-tvk-dunkel] a:link, html[data-tvk-dunkel] a:link * { color: #8ab4f8 !important; }
  html[data-tvk-dunkel] a:visited, html[data-tvk-dunkel] a:visited * { color: #c58af9 !important; }
  html[data-tvk-dunkel] input, html[data-tvk-dunkel] textarea, html[data-tvk-dunkel] select,
  html[data-tvk-dunkel] button { background-color: #1f1f1f !important; color: #e8e8e8 !important; }
  html[data-tvk-dunkel] mark, html[data-tvk-dunkel] mark * { background-color: #ffd54f !important; color: #000 !important; }
}
)CSS";

}  // namespace

void WxBrowser::ShowDarkPages(bool dark) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native || !contentManager_ || dark == (darkSheet_ != nullptr)) return;
    auto* manager = static_cast<WebKitUserContentManager*>(contentManager_);
    if (dark) {
        auto* sheet = webkit_user_style_sheet_new(kDarkSheet, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        const std::string marking = std::string(kMarkScript) + "(window)";
        // After the page's own style sheets are known; and for the pages shown now.
        auto* script = webkit_user_script_new(
            (std::string("document.addEventListener('DOMContentLoaded', function () { ") +
             kMarkScript + "(window); });")
                .c_str(),
            WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(manager, sheet);
        webkit_user_content_manager_add_script(manager, script);
        darkSheet_ = sheet;
        darkScript_ = script;
        webkit_web_view_evaluate_javascript(native, marking.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
        return;
    }
    webkit_user_content_manager_remove_style_sheet(manager,
                                                   static_cast<WebKitUserStyleSheet*>(darkSheet_));
    webkit_user_content_manager_remove_script(manager, static_cast<WebKitUserScript*>(darkScript_));
    webkit_user_style_sheet_unref(static_cast<WebKitUserStyleSheet*>(darkSheet_));
    webkit_user_script_unref(static_cast<WebKitUserScript*>(darkScript_));
    darkSheet_ = darkScript_ = nullptr;
}

}  // namespace tarvik
