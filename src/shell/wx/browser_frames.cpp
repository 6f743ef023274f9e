// Scripts of ours in the view's documents and frames: navigating a frame,
// running a page's code, reading the selection and the title.
#include <webkit2/webkit2.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/url_text.h"
#include "shell/json.h"
#include "shell/page_script_calls.h"
#include "shell/work_origin.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// Runs the program's scripts in the page and its frames and turns their answers into values.
// Nearly everything goes through Evaluate, which waits for the result and separates an answer from
// a failure; ReplaceDocumentAt alone hands its script over without waiting. Text is cp1252 on the
// program's side and UTF-8 towards the view, with the conversion done in each method.
std::string Utf8(const std::string& cp1252) {
    return Cp1252ToUtf8(cp1252);
}

}  // namespace

std::optional<std::string> WxBrowser::Evaluate(const std::string& expression) {
    if (!view_) return std::nullopt;
    const std::string code = EvaluationScript(expression);
    wxString output;
    bool ok;
    {
        // RunScript waits in a nested event loop. The scope covers just that call, so that steps
        // queued in scripts_ are held back during it.
        ScriptQueue::Scope scope(scripts_);
        ok = view_->RunScript(wxString::FromUTF8(code), &output);
    }
    if (!ok) return std::nullopt;
    const wxScopedCharBuffer utf8 = output.utf8_str();
    std::string text(utf8.data(), utf8.length());
    // Depending on the toolkit version the string result may arrive JSON-quoted.
    if (!text.empty() && text.front() == '"') {
        const auto unquoted = ParseJson(text);
        const std::string* s = unquoted ? JsonText(*unquoted) : nullptr;
        if (!s) return std::nullopt;
        text = *s;
    }
    // The marker 1 stands before each successful answer: "1true" gives "true", and "1" alone gives
    // an empty text, which differs from no value.
    if (text.empty() || text.front() != '1') return std::nullopt;
    return text.substr(1);
}

bool WxBrowser::Navigate(const std::string& url, const std::string& targetFrame) {
    if (!view_) return false;
    // Two forms of the address: location is the one named in the diagnostic, target the one the
    // view loads.
    const std::string location = Utf8(LocationToUrl(url, baseFolder_));
    const std::string target = ToViewUrl(location, workRoot_);
    if (targetFrame.empty()) {
        view_->LoadURL(wxString::FromUTF8(target));
        return true;
    }
    auto done = Evaluate(NavigateFrameExpression(Utf8(targetFrame), target));
    // Only a plain "false" means that the frame is missing. A script that brought no answer still
    // counts as navigated.
    if (done && *done == "false") {
        ReportDiagnosticUtf8("no frame \"" + Utf8(targetFrame) + "\" to show " + location);
        return false;
    }
    return true;
}

std::optional<std::string> WxBrowser::RunScript(const std::string& frameName,
                                                const std::string& code) {
    auto result = Evaluate(RunInFrameExpression(Utf8(frameName), Utf8(code)));
    if (!result) {
        // A script of the page may fail on purpose; a missing frame is worth a line.
        auto found = Evaluate(FrameByNameExpression(Utf8(frameName)) + " !== null");
        if (found && *found == "false")
            ReportDiagnosticUtf8("no frame \"" + Utf8(frameName) + "\" to run a script in");
        return std::nullopt;
    }
    return Utf8ToCp1252(*result);
}

bool WxBrowser::RunScriptAsPage(const std::string& frameName, const std::string& code) {
    auto result = Evaluate(RunAsPageExpression(Utf8(frameName), Utf8(code)));
    // Tells only whether the code ran, unlike RunScript, which brings back its result.
    return result && *result == "true";
}

std::optional<std::string> WxBrowser::RunScriptAt(const std::vector<int>& framePath,
                                                  const std::string& code) {
    auto result = Evaluate(RunAtPathExpression(framePath, Utf8(code)));
    if (!result) return std::nullopt;
    return Utf8ToCp1252(*result);
}

bool WxBrowser::ReplaceDocumentAt(const std::vector<int>& framePath, const std::string& url) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native) return false;
    // Asked for while the browser reports a document: not waited for.
    const std::string target = ToViewUrl(Utf8(url), workRoot_);
    const std::string code = ReplaceAtPathExpression(framePath, target);
    // Evaluate would wait in a nested event loop here. True therefore means that the script was
    // handed over, not that the document has been replaced.
    webkit_web_view_evaluate_javascript(native, code.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    return true;
}

std::string WxBrowser::SelectedText() {
    auto result = Evaluate(SelectedTextExpression());
    if (!result) return {};
    // The answer is itself JSON, so it is unpacked once more: a marked 1"Wort" leaves Evaluate as
    // "Wort" with its quotes, and ParseJson takes those off. No answer and no selection both give
    // an empty text.
    const auto text = ParseJson(*result);
    const std::string* s = text ? JsonText(*text) : nullptr;
    return s ? Utf8ToCp1252(*s) : std::string{};
}

std::string WxBrowser::TopDocumentTitle() {
    auto result = Evaluate("document.title");
    if (!result) return {};
    const auto title = ParseJson(*result);
    const std::string* s = title ? JsonText(*title) : nullptr;
    return s ? Utf8ToCp1252(*s) : std::string{};
}

bool WxBrowser::HasDocument(DocumentRef document) {
    // Anything but Top means the first frame of the window; the length is tested first, so that a
    // page without frames gives false and not a script error.
    auto result = Evaluate(document == DocumentRef::Top
                               ? "!!document"
                               : "window.frames.length > 0 && !!window.frames[0].document");
    return result && *result == "true";
}

}  // namespace tarvik
