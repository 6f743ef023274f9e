#include "platform/script_text.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ScriptText, EveryDangerousCharacterIsEscapedByNumber) {
    struct Case {
        std::string text;
        std::string literal;
    } const cases[] = {
        {"content", R"("content")"},
        {"", R"("")"},
        {"a\"b", R"("a\u0022b")"},
        {"O'Brien", R"("O\u0027Brien")"},
        {"a\\b", R"("a\u005cb")"},
        {"</script>", R"("\u003c/script\u003e")"},
        {"a&amp;", R"("a\u0026amp;")"},
        {std::string("\x00\x01\n\r\x1f\x7f", 6), R"("\u0000\u0001\u000a\u000d\u001f\u007f")"},
        {"vor\xE2\x80\xA8nach\xE2\x80\xA9", R"("vor\u2028nach\u2029")"},
        // Other UTF-8 and Windows-1252 bytes stay as they are.
        {"L\xE4rm \xC3\xA4 \xE2\x80\xAA \xE2\x80", "\"L\xE4rm \xC3\xA4 \xE2\x80\xAA \xE2\x80\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsStringLiteral(c.text), c.literal) << c.text;
}

}  // namespace
}  // namespace tarvik
