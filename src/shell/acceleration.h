// Whether the browser composites its pages on the graphics processor.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

enum class BrowserAcceleration {
    OnDemand,  // as the page asks: smooth scrolling and animations on the GPU
    Never,     // drawn directly: composited on the CPU a first page costs time and memory
};

// The folder where the kernel lists the graphics devices.
inline constexpr const char* kGraphicsDeviceFolder = "/dev/dri";

// Chosen from the names in kGraphicsDeviceFolder: a machine has a GPU when it
// has a render node ("renderD128"); a plain display device ("card0") alone
// may be a framebuffer without one.
BrowserAcceleration AccelerationFor(const std::vector<std::string>& graphicsDevices);

}  // namespace tarvik
