// The search page's own files (page/), built into the program: the server
// needs no files besides the works and loads nothing from elsewhere.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik::serve {

struct PageAsset {
    const char* name;
    const char* contentType;
    const char* bytes;
    size_t size;
    const char* tag;  // changes with the content
};

// The asset of that file name, or nullptr.
const PageAsset* FindPageAsset(std::string_view name);
// An asset the server cannot do without.
const PageAsset& SearchPageAsset(std::string_view name);

}  // namespace tarvik::serve
