// The scripts the program runs in the pages, from src/resources/scripts (one
// function per file, built in). Each file says what it is called with; the
// texts are ASCII.
#pragma once

#include <string_view>

namespace tarvik {

// The page bridge: bridge_common.js followed by one of the others is the body
// of a function called with (handlerName, wrapped).
std::string_view BridgeCommonScript();
std::string_view BridgeWatchScript();
std::string_view BridgePageScript();
std::string_view CallOriginalScript();

// The browser adapter's scripts: each a function expression.
std::string_view EvaluateScript();
std::string_view FindFrameScript();
std::string_view NavigateFrameScript();
std::string_view RunInFrameScript();
std::string_view RunAsPageScript();
std::string_view RunAtPathScript();
std::string_view ReplaceAtPathScript();
std::string_view SelectedTextScript();
std::string_view FindFormScript();
std::string_view FormElementsScript();
std::string_view SetHiddenValueScript();

}  // namespace tarvik
