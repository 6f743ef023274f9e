/*
 * Puts together the script expressions that find frames and forms and act on them; nothing is run
 * here. Each one is a function text from the page scripts with its arguments in parentheses, and
 * one expression can be the argument of another, so a frame or form is looked up in the same run
 * that uses it.
 */
#include "shell/page_script_calls.h"

#include "platform/script_text.h"
#include "resources/page_scripts.h"
#include "work/page_contract.h"

namespace tarvik {
namespace {

// The arguments are pasted in as script source, so a caller must quote plain text beforehand.
std::string Call(std::string_view function, const std::string& arguments) {
    return std::string(function) + "(" + arguments + ")";
}

std::string FramePathList(const std::vector<int>& path) {
    // The path {0, 2} becomes "[0,2]" and an empty one "[]"; numbers need no quoting.
    std::string list = "[";
    for (size_t i = 0; i < path.size(); ++i) list += (i ? "," : "") + std::to_string(path[i]);
    return list + "]";
}

std::string DocumentExpression(DocumentRef document) {
    // Without a first frame the second expression throws when it is evaluated, rather than giving
    // null.
    return document == DocumentRef::Top ? "document" : "window.frames[0].document";
}

// The first form of that name, or null.
std::string FormExpression(DocumentRef document, const std::string& formName) {
    return Call(FindFormScript(), DocumentExpression(document) + ", " + JsStringLiteral(formName));
}

}  // namespace

std::string EvaluationScript(const std::string& expression) {
    // The expression becomes the body of a function, so it is evaluated only when the evaluating
    // script calls it and an error can be caught there. The line break keeps a line comment at the
    // end of the expression from swallowing the closing parenthesis.
    return Call(EvaluateScript(), "function () { return (" + expression + "\n); }");
}

std::string FrameByNameExpression(const std::string& name) {
    return Call(FindFrameScript(), JsStringLiteral(name));
}

std::string MenuCmdProbe(const std::string& frameName) {
    // The test for a missing frame comes first, since reading a property of null would throw. The
    // function name is pasted in as a bare property name and must be a valid identifier.
    return std::string("(function (f) { return !f || typeof f.") + kPageCommandFunction +
           " === 'function' ? null : String(f.location.href); })(" +
           FrameByNameExpression(frameName) + ")";
}

std::string NavigateFrameExpression(const std::string& frameName, const std::string& url) {
    return Call(NavigateFrameScript(),
                FrameByNameExpression(frameName) + ", " + JsStringLiteral(url));
}

std::string RunInFrameExpression(const std::string& frameName, const std::string& code) {
    return Call(RunInFrameScript(),
                FrameByNameExpression(frameName) + ", " + JsStringLiteral(code));
}

std::string RunAsPageExpression(const std::string& frameName, const std::string& code) {
    return Call(RunAsPageScript(), FrameByNameExpression(frameName) + ", " + JsStringLiteral(code));
}

std::string RunAtPathExpression(const std::vector<int>& framePath, const std::string& code) {
    return Call(RunAtPathScript(), FramePathList(framePath) + ", " + JsStringLiteral(code));
}

std::string ReplaceAtPathExpression(const std::vector<int>& framePath, const std::string& url) {
    return Call(ReplaceAtPathScript(), FramePathList(framePath) + ", " + JsStringLiteral(url));
}

std::string SelectedTextExpression() {
    return Call(SelectedTextScript(), "window");
}

std::string FormElementsExpression(DocumentRef document, const std::string& formName,
                                   size_t maxElements) {
    return Call(FormElementsScript(),
                FormExpression(document, formName) + ", " + std::to_string(maxElements));
}

std::string SetHiddenValueExpression(DocumentRef document, const std::string& formName,
                                     size_t index, const std::string& value) {
    // The form may come out as null here, and is handed to the script as it is.
    return Call(SetHiddenValueScript(), FormExpression(document, formName) + ", " +
                                            std::to_string(index) + ", " + JsStringLiteral(value));
}

}  // namespace tarvik
