// The program icon in its PNG sizes, built into the program so that a copy
// that is not installed carries it too.
#pragma once

#include <cstddef>
#include <span>

namespace tarvik {

struct IconImage {
    int size;  // width and height in pixels
    const unsigned char* png;
    size_t length;
};

// Smallest first.
std::span<const IconImage> AppIconImages();

}  // namespace tarvik
