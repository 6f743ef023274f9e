// The script texts the browser adapter runs in the top document, made from
// the page scripts of resources/page_scripts.h. Every text argument and result
// is UTF-8; every text goes into the script through JsStringLiteral.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ports/browser.h"

namespace tarvik {

// The value of an expression as "1" + its JSON text, or "0" when it throws.
std::string EvaluationScript(const std::string& expression);
// The window of a frame by name anywhere in the frame tree ('' the top), or null.
std::string FrameByNameExpression(const std::string& name);
// Shows url in the named frame: true, or false when there is no such frame.
std::string NavigateFrameExpression(const std::string& frameName, const std::string& url);
// The value of code run in the named frame; throws when there is no such frame.
std::string RunInFrameExpression(const std::string& frameName, const std::string& code);
// Runs code from a timer of the named frame: true, or false without the frame.
std::string RunAsPageExpression(const std::string& frameName, const std::string& code);
// The value of code run in the frame at that path, which must show a local file.
std::string RunAtPathExpression(const std::vector<int>& framePath, const std::string& code);
// Run in the top document: the address of the named frame's page when that
// page has no menu_cmd function, else null (also without the frame).
std::string MenuCmdProbe(const std::string& frameName);
// Replaces the document of the frame at that path by url: true, or false
// without the frame.
std::string ReplaceAtPathExpression(const std::vector<int>& framePath, const std::string& url);
// The selected text of the first frame that has one, or ''.
std::string SelectedTextExpression();
// The form's first maxElements elements as {kind, name, value}, or null.
std::string FormElementsExpression(DocumentRef document, const std::string& formName,
                                   size_t maxElements);
// Sets a hidden element's value: true, or false when it is none.
std::string SetHiddenValueExpression(DocumentRef document, const std::string& formName,
                                     size_t index, const std::string& value);

}  // namespace tarvik
