// Any bytes as a page for the publisher's check: the scan ends, every line it
// names lies inside the page, and what it reads stays inside the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvik::check;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PageScan scan = ScanPage(bytes);
    const size_t lines = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    for (const Reference& r : scan.references) {
        if (r.line < 1 || r.line > lines || r.value.size() > size) std::abort();
    }
    for (const FrameTag& f : scan.frames) {
        if (f.line < 1 || f.line > lines) std::abort();
    }
    for (const FormTag& f : scan.forms) {
        if (f.line < 1 || f.line > lines) std::abort();
    }
    if (scan.saveLoadLine > lines || scan.rawTitleBytes > size) std::abort();
    DefinesFunction(bytes, tarvik::kPageCommandFunction);
    return 0;
}
