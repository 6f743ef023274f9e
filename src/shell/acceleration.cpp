/*
 * Chooses on-demand acceleration if a device name begins with "renderD"; an empty list gives
 * Never.
 */
#include "shell/acceleration.h"

namespace tarvik {

BrowserAcceleration AccelerationFor(const std::vector<std::string>& graphicsDevices) {
    for (const std::string& name : graphicsDevices)
        if (name.rfind("renderD", 0) == 0) return BrowserAcceleration::OnDemand;
    return BrowserAcceleration::Never;
}

}  // namespace tarvik
