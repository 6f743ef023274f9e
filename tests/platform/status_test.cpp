#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tarvik {
namespace {

TEST(Status, SuccessAndFailuresInTheWordsOfMessages) {
    EXPECT_TRUE(Status{}.Ok());
    const Status missing = Status::Failure("read the stop-word list", "/w/stop.txt", ENOENT);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Describe(), std::string("/w/stop.txt: ") + std::strerror(ENOENT));
    EXPECT_EQ(missing.Message(),
              std::string("cannot read the stop-word list /w/stop.txt: ") + std::strerror(ENOENT));
    // A failure the system gave no number for is still a failure.
    const Status unnamed = Status::Failure("write", "x", 0);
    EXPECT_FALSE(unnamed.Ok());
    EXPECT_EQ(unnamed.error, EIO);
    // The reason in the message's words, with the errno kept for the caller.
    const Status file =
        Status::Failure("read the pages folder", "/w/daten", ENOTDIR, "not a folder");
    EXPECT_EQ(file.error, ENOTDIR);
    EXPECT_EQ(file.Message(), "cannot read the pages folder /w/daten: not a folder");
}

}  // namespace
}  // namespace tarvik
