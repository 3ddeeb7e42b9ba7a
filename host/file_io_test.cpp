#include "host/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/testkit/testkit.h"

namespace kestrum::host {
namespace {

// However the pieces and the reads fall, the bytes handed out are the
// file's in order, and a read past the end gives nothing rather than a
// piece of it.
TEST(SequentialReader, HandsOutTheFileInOrderWhateverTheChunk) {
    const testkit::TempDir dir;
    const std::string path = dir / "f";
    std::string bytes(10000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    testkit::WriteBytes(path, bytes);
    struct Case {
        std::size_t chunk;
        std::size_t piece;
    };
    for (const Case c : {Case{1, 1}, Case{3, 8}, Case{1016, 400}, Case{4096, 1016}, Case{1 << 20, 16}, Case{7, 9999}}) {
        SCOPED_TRACE(std::to_string(c.chunk) + " / " + std::to_string(c.piece));
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        SequentialReader reader(fd, c.chunk);
        std::string got;
        while (const std::uint8_t* p = reader.next(c.piece)) got.append(reinterpret_cast<const char*>(p), c.piece);
        EXPECT_FALSE(reader.failed());
        EXPECT_EQ(got.size(), bytes.size() / c.piece * c.piece);
        EXPECT_TRUE(got == bytes.substr(0, got.size()));
        ::close(fd);
    }
}

// What a pack keeps of an old file while it reads the pieces it needs: the
// tee and the drain give every byte once, in order, the tail included.
TEST(SequentialReader, TheTeeSeesEveryByteOnceAndTheDrainTheRest) {
    const testkit::TempDir dir;
    const std::string path = dir / "f";
    std::string bytes(5000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    testkit::WriteBytes(path, bytes);
    for (const std::size_t taken : {0, 1, 16, 4999, 5000}) {
        SCOPED_TRACE(taken);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        SequentialReader reader(fd, 1016);
        std::string teed;
        reader.teeTo([&teed](const std::uint8_t* p, std::size_t n) { teed.append(reinterpret_cast<const char*>(p), n); });
        if (taken > 0) {
            ASSERT_NE(reader.next(taken), nullptr);
        }
        EXPECT_TRUE(reader.drain());
        EXPECT_TRUE(teed == bytes) << teed.size();
        ::close(fd);
    }
}

TEST(SequentialReader, AFailingReadIsSaidSo) {
    const testkit::TempDir dir;
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    SequentialReader reader(fd);
    EXPECT_EQ(reader.next(4), nullptr);
    EXPECT_TRUE(reader.failed());
    ::close(fd);
}

}  // namespace
}  // namespace kestrum::host
