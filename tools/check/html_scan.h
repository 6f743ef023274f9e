// One fast pass over a page's markup for what the checks look at: the
// references to other files, anchors, frames, forms, the title and the
// script functions the program calls. Any bytes are read; broken markup gives
// whatever it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "work/page_contract.h"

namespace tarvik::check {

struct Reference {
    std::string tag;    // lower case: a, area, frame, iframe, img, script, link, object, embed
    std::string value;  // the attribute's value as written, "&amp;" decoded
    size_t line;
};

struct FrameTag {
    std::string name;
    std::string src;
    size_t line;
};

struct FormTag {
    std::string name;
    size_t line;
    std::vector<std::string> elementNames;  // input, select, textarea, button; in order
};

struct PageScan {
    std::vector<Reference> references;
    std::vector<std::string> anchors;  // values of id, and of name on <a>
    std::vector<FrameTag> frames;      // <frame> of a frameset
    std::vector<FormTag> forms;
    bool frameset = false;
    bool hasTitle = false;        // a <title> with more than blanks
    size_t rawTitleBytes = 0;     // the title's bytes as written
    bool definesMenuCmd = false;  // in an inline script
    bool definesCloseCheck = false;
    size_t saveLoadLine = 0;  // first line naming "_save_var" or "_load_var"; 0 none
};

PageScan ScanPage(std::string_view page);

// Whether script text defines a function of that name ("function name" or "name =").
bool DefinesFunction(std::string_view script, std::string_view name);

}  // namespace tarvik::check
