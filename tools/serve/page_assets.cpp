#include "page_assets.h"

#include <cstdlib>

namespace tarvik::serve {

// Written by the build from page/ (cmake/embed_files.cmake).
extern const PageAsset kPageAssets[];
extern const size_t kPageAssetCount;

const PageAsset* FindPageAsset(std::string_view name) {
    for (size_t k = 0; k < kPageAssetCount; ++k) {
        if (name == kPageAssets[k].name) return &kPageAssets[k];
    }
    return nullptr;
}

const PageAsset& SearchPageAsset(std::string_view name) {
    const PageAsset* asset = FindPageAsset(name);
    if (asset == nullptr) std::abort();  // the build embeds every file of page/
    return *asset;
}

}  // namespace tarvik::serve
