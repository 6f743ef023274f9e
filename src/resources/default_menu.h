// Menu resource 128: the menu bar shown when the menu definition file cannot be opened.
#pragma once

#include <vector>

#include "resources/menu_model.h"

namespace tarvik {

const std::vector<MenuEntry>& DefaultMenuBar();

}  // namespace tarvik
