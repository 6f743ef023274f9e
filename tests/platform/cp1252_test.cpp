#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(b));
        EXPECT_EQ(CodePointToCp1252(cp), b) << b;
    }
}

TEST(Cp1252, TheHighRangeAndWhatItLacks) {
    EXPECT_EQ(Cp1252ToUtf8("\x80\x96\x9F\xE4"), "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8\xC3\xA4");
    // The five undefined bytes map to the C1 controls of the same value.
    EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(CodePointToCp1252(0x80), -1);  // the C1 control, not the euro sign
    EXPECT_EQ(CodePointToCp1252(0x101), -1);
    EXPECT_EQ(Utf8ToCp1252("a\xC4\x81"
                           "b\xF0\x9F\x98\x80"
                           "c\xFF"
                           "d"),
              "a?b?c?d");
}

}  // namespace
}  // namespace tarvik
