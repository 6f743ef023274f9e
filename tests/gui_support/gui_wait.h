// The waiting helpers of gui_support.h under the names the frame's GUI tests use.
#pragma once

#include "gui_support/gui_support.h"

namespace tarvik::testing {

using gui::EndsWith;
using gui::Pump;
using gui::WaitFor;

}  // namespace tarvik::testing
