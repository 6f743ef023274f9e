/*
 * Checks that ParseJson yields a value for well-formed text and nothing for malformed text, and
 * that JsonText reads strings from that value without throwing on other types.
 */
#include "shell/json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tarvik {
namespace {

TEST(Json, ReadsMessages) {
    auto v = ParseJson(R"j( {"kind":"load","url":"file:///a%20b.htm","top":true,"path":[0, 12],
                           "s":"\u00e4\ud83d\ude00\"\\\/\n","n":null,"x":-1.5e2} )j");
    ASSERT_TRUE(v);
    EXPECT_EQ(*JsonText(*v, "kind"), "load");
    EXPECT_TRUE((*v)["top"].get<bool>());
    ASSERT_EQ((*v)["path"].size(), 2u);
    EXPECT_EQ((*v)["path"][1].get<double>(), 12);
    EXPECT_EQ(*JsonText(*v, "s"), "\xC3\xA4\xF0\x9F\x98\x80\"\\/\n");
    EXPECT_TRUE((*v)["n"].is_null());
    EXPECT_EQ((*v)["x"].get<double>(), -150);
    // Half a surrogate pair is no character, so U+FFFD takes its place and the "x" after it
    // survives.
    EXPECT_EQ(*JsonText(*ParseJson("\"\\ud800x\"")), "\xEF\xBF\xBDx");
}

// Values of another type than expected read as absent, never as an exception.
TEST(Json, TextOfOtherValuesIsAbsent) {
    const auto v = ParseJson(R"j({"n":5,"b":true,"z":null,"a":["x"],"o":{"s":"x"},"s":""})j");
    ASSERT_TRUE(v);
    for (const char* member : {"n", "b", "z", "a", "o", "missing"})
        EXPECT_EQ(JsonText(*v, member), nullptr) << member;
    // An empty string is present, so it must differ from the null pointer that stands for absent
    // text.
    ASSERT_NE(JsonText(*v, "s"), nullptr);
    EXPECT_EQ(*JsonText(*v, "s"), "");
    for (const char* text : {"5", "true", "null", "[\"s\"]"}) {
        const auto other = ParseJson(text);
        ASSERT_TRUE(other) << text;
        EXPECT_EQ(JsonText(*other), nullptr) << text;
        EXPECT_EQ(JsonText(*other, "s"), nullptr) << text;
    }
    EXPECT_EQ(JsonText(*v), nullptr);  // an object is no text
}

TEST(Json, RejectsMalformedText) {
    const char* bad[] = {"",      "{",     "}",          "{\"a\"}",   "{\"a\":}", "[1,]",
                         "[1 2]", "\"abc", "\"\\x\"",    "\"\\u12\"", "tru",      "nul",
                         "-",     "1 2",   "{\"a\":1}x", "\"a\nb\"",  "[.]",      "\"\xC3\""};
    for (const char* text : bad) EXPECT_FALSE(ParseJson(text)) << text;
    EXPECT_FALSE(ParseJson(std::string(100000, '[')));  // deep nesting ends, no stack overflow
    // Nesting of exactly kJsonMaxDepth is still accepted, so the limit is inclusive.
    EXPECT_TRUE(ParseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']')));
}

TEST(Json, NumbersDoNotDependOnTheLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string returned.
    const std::string saved = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    const auto v = ParseJson("[1.5, -2.25e1]");
    // Restored before the assertions, since a failing ASSERT_TRUE leaves the test at once and
    // would pass the changed locale on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)[0].get<double>(), 1.5);
    EXPECT_EQ((*v)[1].get<double>(), -22.5);
}

}  // namespace
}  // namespace tarvik
