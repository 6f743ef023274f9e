/*
 * Checks that ShowError shows one box captioned "Fehler" with an OK button and no owner, and that
 * nested WaitCursor objects raise the depth to 2 and bring it back to 0.
 */
#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"

namespace tarvik {
namespace {

TEST(DialogsPort, ErrorBoxAndWaitCursor) {
    testing::FakeDialogs dialogs;
    ShowError(dialogs, "Die Datei konnte nicht gelesen werden");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Fehler");
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(dialogs.messages[0].owner, Owner::None);
    {
        WaitCursor outer(dialogs);
        WaitCursor inner(dialogs);
        EXPECT_EQ(dialogs.waitDepth, 2);
    }
    EXPECT_EQ(dialogs.waitDepth, 0);
}

}  // namespace
}  // namespace tarvik
