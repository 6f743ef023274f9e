#include "platform/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

using testing::TempDir;

struct Piece {
    std::string text;
    LineStop stop;
    bool operator==(const Piece&) const = default;
};

// Reads everything with the given limit through any reader.
template <typename Reader>
std::vector<Piece> ReadAll(Reader& reader, size_t limit) {
    std::vector<Piece> pieces;
    std::string_view line;
    LineStop stop;
    while (reader.Read(line, limit, &stop)) pieces.push_back({std::string(line), stop});
    return pieces;
}

// The memory reader and the file reader with read steps of many sizes must
// cut the same bytes into the same lines.
TEST(LineReader, BothReadersCutLinesAlike) {
    TempDir dir;
    struct Case {
        std::string bytes;
        size_t limit;
        std::vector<Piece> pieces;
    } cases[] = {
        // A line of exactly the limit arrives without its line end, which follows alone.
        {"abc\r\nde\r\n",
         3,
         {{"abc", LineStop::Limit},
          {"\r\n", LineStop::Newline},
          {"de\r", LineStop::Limit},
          {"\n", LineStop::Newline}}},
        {"abc\r\nde\r\n", 5, {{"abc\r\n", LineStop::Newline}, {"de\r\n", LineStop::Newline}}},
        // End of file without a line end.
        {"eins\r\nzwei", 10, {{"eins\r\n", LineStop::Newline}, {"zwei", LineStop::EndOfFile}}},
        {"", 10, {}},
        {"\n\n", 1, {{"\n", LineStop::Newline}, {"\n", LineStop::Newline}}},
        {std::string(10, 'x') + "\n",
         4,
         {{"xxxx", LineStop::Limit}, {"xxxx", LineStop::Limit}, {"xx\n", LineStop::Newline}}},
    };
    for (const Case& c : cases) {
        LineReader memory(c.bytes);
        EXPECT_EQ(ReadAll(memory, c.limit), c.pieces) << c.bytes;
        const std::string path = dir.Write("lines", c.bytes);
        // Read steps of 1 and 2 bytes split CR LF and lines across reads.
        for (size_t step : {1, 2, 3, 7, 4096}) {
            auto file = FileLineReader::Open(path, step);
            ASSERT_TRUE(file);
            EXPECT_EQ(ReadAll(*file, c.limit), c.pieces) << c.bytes << " step " << step;
        }
    }
}

TEST(LineReader, SeeksBackIntoTheBufferAndPastTheEnd) {
    TempDir dir;
    const std::string bytes = "null\r\neins\r\nzwei\r\ndrei\r\n";
    const std::string path = dir.Write("lines", bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (size_t step : {2, 64}) {
        LineReader memory(bytes);
        FileLineReader file = FileLineReader::OnDescriptor(fd, step);
        std::string_view a, b;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(memory.Read(a, 100));
            ASSERT_TRUE(file.Read(b, 100));
        }
        EXPECT_EQ(b, "zwei\r\n");
        // Back to "eins", which the file reader still holds.
        ASSERT_TRUE(memory.Seek(7));
        ASSERT_TRUE(file.Seek(7));
        ASSERT_TRUE(memory.Read(a, 100));
        ASSERT_TRUE(file.Read(b, 100));
        EXPECT_EQ(a, "ins\r\n");
        EXPECT_EQ(b, "ins\r\n");
        EXPECT_FALSE(file.Seek(-1));  // a failed seek keeps the position
        ASSERT_TRUE(file.Read(b, 100));
        EXPECT_EQ(b, "zwei\r\n");
        ASSERT_TRUE(memory.Seek(1000));
        ASSERT_TRUE(file.Seek(1000));
        EXPECT_FALSE(memory.Read(a, 100));
        EXPECT_FALSE(file.Read(b, 100));
    }
    ::close(fd);
}

TEST(LineReader, FoldersAndMissingFilesCannotBeOpened) {
    TempDir dir;
    dir.Write("sub/file", "x");
    Status failure;
    EXPECT_LT(OpenForReading(dir.Path() + "sub", &failure), 0);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(failure.Message(), "cannot open " + dir.Path() + "sub: " + strerror(EISDIR));
    EXPECT_LT(OpenForReading(dir.Path() + "missing", &failure), 0);
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_FALSE(ByteFile::Open(dir.Path() + "sub"));
    EXPECT_FALSE(FileLineReader::Open(dir.Path() + "sub", 64, nullptr, &failure));
    EXPECT_EQ(failure.Message(), "cannot read " + dir.Path() + "sub: " + strerror(EISDIR));
    EXPECT_FALSE(FileLineReader::Open(dir.Path() + "missing", 64, nullptr, &failure));
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_FALSE(ByteFile::Open(dir.Path() + "missing", &failure));
    EXPECT_EQ(failure.Message(), "cannot read " + dir.Path() + "missing: " + strerror(ENOENT));
    EXPECT_FALSE(ByteFile::Open(dir.Path() + "sub", &failure));
    EXPECT_EQ(failure.error, EISDIR);
    const auto file = ByteFile::Open(dir.Path() + "sub/file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Bytes(), "x");
}

TEST(LineReader, AFifoIsNotWaitedForAndADeviceWithoutEndIsNotReadIntoAllMemory) {
    TempDir dir;
    const std::string fifo = dir.Path() + "synonym.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // No writer: the open does not wait for one, and the file reads as empty.
    const auto empty = ByteFile::Open(fifo);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0u);
    Status failure;
    EXPECT_FALSE(ByteFile::Open("/dev/zero", &failure));
    EXPECT_EQ(failure.Message(),
              "cannot read /dev/zero: it gives more than the 64 MiB a file that is read whole "
              "may hold");
}

}  // namespace
}  // namespace tarvik
