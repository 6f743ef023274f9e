// The build's growing tables keep every value through growth by remapping,
// from the first small pages to many huge ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "large_allocator.h"

namespace tarvik::index {
namespace {

TEST(GrowingArray, KeepsEveryValueThroughGrowthAndMoves) {
    GrowingArray<uint32_t> values;
    // Far past the first huge page, in single steps and in runs.
    constexpr uint32_t kCount = 3 << 20;
    for (uint32_t k = 0; k < kCount / 2; ++k) values.push_back(k * 7);
    std::vector<uint32_t> run(kCount / 2);
    for (uint32_t k = 0; k < run.size(); ++k) run[k] = (kCount / 2 + k) * 7;
    values.append(run.data(), run.size());
    GrowingArray<uint32_t> moved = std::move(values);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(moved.size(), kCount);
    for (uint32_t k = 0; k < kCount; ++k) ASSERT_EQ(moved[k], k * 7) << k;
    moved.resize(kCount + 5, 9);
    EXPECT_EQ(moved[kCount + 4], 9u);
    EXPECT_EQ(moved[kCount - 1], (kCount - 1) * 7);
    moved.resize(2);
    EXPECT_EQ(std::vector<uint32_t>(moved.begin(), moved.end()), (std::vector<uint32_t>{0, 7}));
}

}  // namespace
}  // namespace tarvik::index
