// When a program's first page became visible, judged from the screen alone:
// the grabs taken since its start, and the settled picture at the end. No
// display needed, so the rule is tested on made-up pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace bench {

struct Grab {
    double ms = 0;                 // since the program was started
    std::vector<uint32_t> pixels;  // the whole screen
    long memoryKiB = 0;            // of the program's process tree at that moment
};

// Share of pixels that differ, 0..1; pictures of other sizes differ wholly.
inline double DifferentShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

// The first grab within `tolerance` of the last (settled) one.
inline std::optional<size_t> FirstSettledGrab(const std::vector<Grab>& grabs,
                                              double tolerance = 0.005) {
    if (grabs.empty()) return std::nullopt;
    for (size_t i = 0; i < grabs.size(); ++i)
        if (DifferentShare(grabs[i].pixels, grabs.back().pixels) <= tolerance) return i;
    return grabs.size() - 1;
}

}  // namespace bench
