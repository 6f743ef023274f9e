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
    EXPECT_EQ(*v->Member("kind")->String(), "load");
    EXPECT_TRUE(*v->Member("top")->Bool());
    ASSERT_EQ(v->Member("path")->Array()->size(), 2u);
    EXPECT_EQ(*(*v->Member("path")->Array())[1].Number(), 12);
    EXPECT_EQ(*v->Member("s")->String(), "\xC3\xA4\xF0\x9F\x98\x80\"\\/\n");
    EXPECT_TRUE(v->Member("n")->IsNull());
    EXPECT_EQ(*v->Member("x")->Number(), -150);
    EXPECT_EQ(v->Member("missing"), nullptr);
    EXPECT_EQ(*ParseJson("\"\\ud800x\"")->String(), "\xEF\xBF\xBDx");
}

TEST(Json, RejectsMalformedText) {
    const char* bad[] = {"",      "{",     "}",          "{\"a\"}",   "{\"a\":}", "[1,]",
                         "[1 2]", "\"abc", "\"\\x\"",    "\"\\u12\"", "tru",      "nul",
                         "-",     "1 2",   "{\"a\":1}x", "\"a\nb\"",  "[.]"};
    for (const char* text : bad) EXPECT_FALSE(ParseJson(text)) << text;
    EXPECT_FALSE(ParseJson(std::string(100000, '[')));  // deep nesting ends, no stack overflow
    EXPECT_TRUE(ParseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']')));
}

TEST(Json, NumbersDoNotDependOnTheLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    const auto v = ParseJson("[1.5, -2.25e1]");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(v);
    EXPECT_EQ(*(*v->Array())[0].Number(), 1.5);
    EXPECT_EQ(*(*v->Array())[1].Number(), -22.5);
}

}  // namespace
}  // namespace tarvik
