/*
 * Feeds AccelerationFor lists of device names and compares its choice with a table: a name
 * beginning with renderD gives OnDemand wherever it stands in the list, while card nodes, by-path
 * and xrenderD128 give Never.
 */
#include "shell/acceleration.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(Acceleration, OnlyARenderNodeMeansAGpu) {
    const struct {
        std::vector<std::string> devices;
        BrowserAcceleration expected;
    } cases[] = {
        {{}, BrowserAcceleration::Never},         // no /dev/dri: a virtual or headless machine
        {{"card0"}, BrowserAcceleration::Never},  // a framebuffer without a GPU
        {{"by-path", "card0"}, BrowserAcceleration::Never},
        {{"card0", "renderD128"}, BrowserAcceleration::OnDemand},
        {{"by-path", "card1", "renderD129", "card0", "renderD128"}, BrowserAcceleration::OnDemand},
        {{"xrenderD128"}, BrowserAcceleration::Never},
    };
    for (const auto& c : cases) {
        std::string names;
        // Joined for the failure message, which tells the rows apart.
        for (const std::string& d : c.devices) names += d + " ";
        EXPECT_EQ(AccelerationFor(c.devices), c.expected) << names;
    }
}

}  // namespace
}  // namespace tarvik
