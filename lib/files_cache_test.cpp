// The read cache must be invisible: every sequence of reads, seeks and
// writes gives the bytes and leaves the file a plain reader with a 4096-byte
// read-ahead would, and a write through one handle reaches every other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "lib/files.h"

namespace kestrum::lib {
namespace {

namespace fs = std::filesystem;

// The old reader, as a model: a system position ahead of the caller's by the
// read-ahead, which every seek, write and block read gives back.
struct PlainReader {
    std::vector<std::uint8_t> file;
    std::int64_t system = 0;
    std::int64_t count = 0;

    std::int64_t logical() const { return system - count; }
    std::int16_t getChar() {
        if (count == 0) {
            const std::int64_t size = static_cast<std::int64_t>(file.size());
            count = std::clamp<std::int64_t>(size - system, 0, static_cast<std::int64_t>(kBufferSize));
            system += count;
            if (count == 0) return 0;
        }
        return file[static_cast<std::size_t>(system - count--)];
    }
    void seek(std::int64_t target) {
        system = target;
        count = 0;
    }
    void write(const std::vector<std::uint8_t>& bytes) {
        if (file.size() < static_cast<std::size_t>(system) + bytes.size()) file.resize(system + bytes.size());
        std::copy(bytes.begin(), bytes.end(), file.begin() + system);
        system += static_cast<std::int64_t>(bytes.size());
        count = 0;
    }
    std::vector<std::uint8_t> read(std::size_t size) {
        const std::int64_t from = logical();
        const std::size_t n =
            std::min<std::size_t>(size, static_cast<std::size_t>(std::max<std::int64_t>(0, file.size() - from)));
        seek(from + static_cast<std::int64_t>(n));
        return {file.begin() + from, file.begin() + from + static_cast<std::int64_t>(n)};
    }
};

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cache-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        table.reset();
        if (!root.empty()) fs::remove_all(root);
    }

    void write(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(root / "F.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> read() const {
        std::ifstream in(root / "F.DAT", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Handle open(std::int16_t mode) {
        Handle h = 0;
        FileError err = 99;
        files().FOPEN((root / "F.DAT").string(), mode, h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    std::int16_t getChar(Handle h) {
        std::int16_t value = -7;
        FileError err = 99;
        files().FGETCHR(h, value, err);
        EXPECT_EQ(err, 0);
        return value;
    }
    void seek(Handle h, std::int32_t offset) {
        FileError err = 99;
        files().FSEEK(h, offset, 0, err);
        EXPECT_EQ(err, 0);
    }
    void put(Handle h, const std::vector<std::uint8_t>& bytes) {
        FileError err = 99;
        files().FWRITE(h, bytes.data(), static_cast<std::int32_t>(bytes.size()), err);
        EXPECT_EQ(err, 0);
    }
    std::vector<std::uint8_t> get(Handle h, std::size_t size) {
        std::vector<std::uint8_t> into(size);
        std::int32_t got = -1;
        FileError err = 99;
        files().FREAD(h, into.data(), static_cast<std::int32_t>(size), got, err);
        EXPECT_EQ(err, 0);
        into.resize(static_cast<std::size_t>(std::max(got, 0)));
        return into;
    }

    FileTable& files() {
        if (!table) table.emplace(paths);
        return *table;
    }

    fs::path root;
    host::DosPaths paths{[this](const std::string& name) -> std::optional<std::string> {
        if (name == "KESTRUM_DRIVE_C") return root.string();
        return std::nullopt;
    }};
    std::optional<FileTable> table;
};

std::vector<std::uint8_t> Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST_F(FileCacheTest, EveryOperationGivesWhatAPlainReaderGives) {
    // Positions cluster at the edges of the read-ahead and of the cache,
    // where a window or a cache refill goes wrong first.
    const std::size_t size = 3 * kCacheSize + 777;
    PlainReader model{Bytes(size, 7)};
    write(model.file);
    const Handle h = open(2);
    std::mt19937 random(1996);
    auto near = [&](std::int64_t edge) {
        return std::max<std::int64_t>(0, edge + static_cast<std::int64_t>(random() % 9) - 4);
    };
    auto somewhere = [&]() -> std::int64_t {
        switch (random() % 4) {
            case 0: return near(static_cast<std::int64_t>(kCacheSize * (random() % 4)));
            case 1: return near(static_cast<std::int64_t>(kBufferSize * (random() % 100)));
            case 2: return near(static_cast<std::int64_t>(model.file.size()));
            default: return static_cast<std::int64_t>(random() % model.file.size());
        }
    };
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        switch (random() % 6) {
            case 0: {
                const std::int64_t target = somewhere();
                seek(h, static_cast<std::int32_t>(target));
                model.seek(target);
                break;
            }
            case 1:
            case 2:
                for (int i = static_cast<int>(random() % 40); i >= 0; --i) ASSERT_EQ(getChar(h), model.getChar());
                break;
            case 3: {
                // Without a seek first, as well: past the read-ahead.
                const std::vector<std::uint8_t> bytes = Bytes(1 + random() % 6, step);
                put(h, bytes);
                model.write(bytes);
                break;
            }
            case 4: {
                const std::size_t n = random() % 3 == 0 ? kCacheSize + random() % 5000 : random() % 9000;
                ASSERT_EQ(get(h, n), model.read(n));
                break;
            }
            default: {
                std::int32_t got = -1;
                FileError err = 99;
                files().FSIZE(h, got, err);
                ASSERT_EQ(got, static_cast<std::int32_t>(model.file.size()));
            }
        }
    }
    FileError err = 99;
    files().FCLOSE(h, err);
    EXPECT_EQ(read(), model.file);
}

TEST_F(FileCacheTest, AWriteReachesWhatAnotherHandleHasRead) {
    write(Bytes(2 * kCacheSize, 3));
    const Handle reader = open(0);
    const Handle writer = open(2);
    seek(reader, 100);
    EXPECT_EQ(get(reader, 10).size(), 10u);  // the reader's cache now holds offset 100
    seek(writer, 105);
    put(writer, {'Z', 'Y'});
    seek(reader, 105);
    EXPECT_EQ(getChar(reader), 'Z');
    EXPECT_EQ(getChar(reader), 'Y');

    // Past the end the reader saw, the file grows under it.
    seek(reader, static_cast<std::int32_t>(2 * kCacheSize - 1));
    getChar(reader);
    EXPECT_EQ(getChar(reader), 0);
    seek(writer, static_cast<std::int32_t>(2 * kCacheSize));
    put(writer, {'E', 'N', 'D'});
    seek(reader, static_cast<std::int32_t>(2 * kCacheSize));
    EXPECT_EQ(get(reader, 10), (std::vector<std::uint8_t>{'E', 'N', 'D'}));
}

TEST_F(FileCacheTest, AWritePastTheEndWidensTheNextReadAhead) {
    // The read-ahead after a growing write is a full one again, so a later
    // write without a seek lands past all of it, as a plain reader's does.
    PlainReader model{Bytes(100, 5)};
    write(model.file);
    const Handle h = open(2);
    seek(h, 98);
    model.seek(98);
    EXPECT_EQ(getChar(h), model.getChar());
    seek(h, 100);
    model.seek(100);
    put(h, {'X', 'Y', 'Z'});
    model.write({'X', 'Y', 'Z'});
    seek(h, 99);
    model.seek(99);
    EXPECT_EQ(getChar(h), model.getChar());
    put(h, {'W'});
    model.write({'W'});
    FileError err = 99;
    files().FCLOSE(h, err);
    EXPECT_EQ(read(), model.file);
}

// A read-and-write handle of a large file writes through a shared mapping:
// another reader sees each write at once.
TEST_F(FileCacheTest, WritesThroughTheMappingReachOtherReadersAtOnce) {
    const std::vector<std::uint8_t> bytes = Bytes(2 * kCacheSize, 9);
    write(bytes);
    const Handle h = open(2);
    seek(h, 1000);
    put(h, {'A', 'B', 'C', 'D'});
    std::vector<std::uint8_t> expected = bytes;
    std::copy_n("ABCD", 4, expected.begin() + 1000);
    EXPECT_EQ(read(), expected) << "seen before any flush or close";
    FileError err = 99;
    files().FCLOSE(h, err);
    EXPECT_EQ(err, 0);
}

// Another program cuts the file short under a read-and-write handle: a
// write past its new end would grow it back with zeros in between, so it
// is refused and writes nothing; a write inside it still lands. The same
// holds through the mapping (where the store raises SIGBUS and the write
// that stands in for it finds the file's new end) and without one.
TEST_F(FileCacheTest, AFileCutShortUnderTheHandleIsNeverGrownBack) {
    struct Case {
        const char* what;
        std::size_t size;     // the file at the open
        std::size_t cutTo;    // what the other program leaves
        std::size_t past;     // a write there lies past the new end
        std::size_t inside;   // and there inside it
    };
    const Case cases[] = {
        {"mapped, cut to a page", 2 * kCacheSize, 4096, 200000, 2000},
        {"mapped, cut inside a page, written a page on", 2 * kCacheSize, 100000, 104096, 99000},
        {"mapped, cut to nothing", 2 * kCacheSize, 0, 10, 0},
        {"not mapped", 5000, 3000, 4000, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = Bytes(c.size, 17);
        write(bytes);
        const Handle h = open(2);
        ASSERT_EQ(::truncate((root / "F.DAT").c_str(), static_cast<off_t>(c.cutTo)), 0);  // another program
        FileError err = 99;
        seek(h, static_cast<std::int32_t>(c.past));
        const std::uint8_t end[4] = {'E', 'N', 'D', '!'};
        files().FWRITE(h, end, 4, err);
        EXPECT_EQ(err, kFileCutShort);
        ASSERT_TRUE(files().lastFailure());
        EXPECT_EQ(files().lastFailure()->operation, "Writing");
        EXPECT_EQ(files().lastFailure()->systemError, 0) << "the table's own refusal";
        EXPECT_EQ(fs::file_size(root / "F.DAT"), c.cutTo) << "nothing written past the new end";
        std::vector<std::uint8_t> expected(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.cutTo));
        if (c.inside < c.cutTo) {
            seek(h, static_cast<std::int32_t>(c.inside));
            put(h, {'x'});
            expected[c.inside] = 'x';
        }
        files().FCLOSE(h, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(read(), expected);
    }
}

// A file that grows under the handle, or one the handle itself makes
// longer, is no file cut short: writes at and past its end go on as before.
TEST_F(FileCacheTest, AFileGrownBackByAnotherProgramOrAppendedToIsWritten) {
    write(Bytes(2 * kCacheSize, 19));
    const Handle h = open(2);
    ASSERT_EQ(::truncate((root / "F.DAT").c_str(), 4096), 0);
    ASSERT_EQ(::truncate((root / "F.DAT").c_str(), static_cast<off_t>(3 * kCacheSize)), 0);  // and back, longer
    seek(h, static_cast<std::int32_t>(3 * kCacheSize));
    put(h, {'A', 'B'});
    seek(h, 200000);
    put(h, {'C'});
    FileError err = 99;
    files().FCLOSE(h, err);
    const std::vector<std::uint8_t> now = read();
    ASSERT_EQ(now.size(), 3 * kCacheSize + 2);
    EXPECT_EQ(now[200000], 'C');
    EXPECT_EQ(now[3 * kCacheSize + 1], 'B');
}

// What a change reads to work a byte out from is the file as it stands,
// never a cache filled before another program wrote over it; and its
// exchange stores only over the byte it saw.
TEST_F(FileCacheTest, PeekAndExchangeSeeTheFileAsItIsNotTheCache) {
    for (const std::size_t size : {2 * kCacheSize, std::size_t{6000}}) {
        SCOPED_TRACE(size == 6000 ? "not mapped" : "mapped");
        write(std::vector<std::uint8_t>(size, 0x10));
        const Handle h = open(2);
        seek(h, 5000);
        EXPECT_EQ(getChar(h), 0x10);  // the cache now holds the byte
        {
            std::fstream other(root / "F.DAT", std::ios::in | std::ios::out | std::ios::binary);
            other.seekp(5000);
            other.put(static_cast<char>(0x12));  // another program sets a bit
        }
        std::uint8_t peeked = 0;
        std::int32_t got = -1;
        FileError err = 99;
        files().FPEEK(h, 5000, &peeked, 1, got, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(got, 1);
        EXPECT_EQ(peeked, 0x12);

        std::uint8_t expected = 0x10;  // as the cache had it
        files().FEXCHANGE(h, 5000, expected, 0x11, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(expected, 0x12) << "not stored: the byte is given as it is";
        EXPECT_EQ(read()[5000], 0x12);
        files().FEXCHANGE(h, 5000, expected, 0x13, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(expected, 0x12) << "stored";
        EXPECT_EQ(read()[5000], 0x13);
        seek(h, 5000);
        EXPECT_EQ(getChar(h), 0x13) << "and the handle's own cache follows";

        ASSERT_EQ(::truncate((root / "F.DAT").c_str(), 100), 0);
        files().FPEEK(h, 5000, &peeked, 1, got, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(got, 0) << "past the new end";
        files().FEXCHANGE(h, 5000, expected, 0x14, err);
        EXPECT_EQ(err, kFileCutShort);
        EXPECT_EQ(fs::file_size(root / "F.DAT"), 100u);
        files().FCLOSE(h, err);
    }
}

// On tmpfs a store through a shared mapping moves none of the file's times,
// so a user file changed that way looked untouched to the next start, to
// backup tools and to the BBS. The flush or close moves them as a write
// would; a handle that wrote nothing leaves them alone.
class MappedWriteTimes : public FileCacheTest {
protected:
    static constexpr const char* kTmpfs = "/dev/shm";
    void SetUp() override {
        struct statfs fsInfo {};
        if (::statfs(kTmpfs, &fsInfo) != 0 || fsInfo.f_type != TMPFS_MAGIC) {
            GTEST_SKIP() << kTmpfs << " is not a tmpfs here";
        }
        std::string pattern = std::string(kTmpfs) + "/times-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    // Far in the past, so a moved time shows whatever the clock's grain.
    static constexpr time_t kPast = 1000000000;
    void setTimesToThePast() const {
        const struct timespec past[2] = {{kPast, 0}, {kPast, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / "F.DAT").c_str(), past, 0), 0);
    }
    time_t modified() const {
        struct stat st {};
        EXPECT_EQ(::stat((root / "F.DAT").c_str(), &st), 0);
        return st.st_mtim.tv_sec;
    }
};

TEST_F(MappedWriteTimes, AStoreThroughTheMappingMovesTheModificationTimeByTheFlushOrClose) {
    struct Case {
        const char* what;
        bool store;  // a write through the mapping
        bool flush;  // fflush after it, the time looked at before the close
    };
    const Case cases[] = {
        {"written and closed", true, false},
        {"written and flushed", true, true},
        {"read alone and closed", false, false},
    };
    const std::vector<std::uint8_t> bytes = Bytes(2 * kCacheSize, 13);  // large enough to be mapped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(bytes);
        setTimesToThePast();
        const Handle h = open(2);
        seek(h, 150000);
        if (c.store) put(h, {'N', 'E', 'W'});
        else EXPECT_EQ(getChar(h), bytes[150000]);
        EXPECT_EQ(modified(), kPast) << "the times move once for the whole change, not at every store";
        FileError err = 99;
        if (c.flush) {
            files().fflush(h, err);
            EXPECT_EQ(err, 0);
            EXPECT_GT(modified(), kPast) << "moved by the flush";
        }
        files().FCLOSE(h, err);
        EXPECT_EQ(err, 0);
        if (c.store) EXPECT_GT(modified(), kPast);
        else EXPECT_EQ(modified(), kPast) << "nothing was written";
        std::vector<std::uint8_t> expected = bytes;
        if (c.store) std::copy_n("NEW", 3, expected.begin() + 150000);
        EXPECT_EQ(read(), expected);
    }
}

TEST_F(FileCacheTest, AFlushLetsTheNextReadSeeAnotherProgramsWrite) {
    write(std::vector<std::uint8_t>(64, 'a'));
    const Handle h = open(0);
    EXPECT_EQ(getChar(h), 'a');
    write(std::vector<std::uint8_t>(64, 'b'));  // another program rewrites the file
    FileError err = 99;
    files().fflush(h, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(getChar(h), 'b');
}

TEST_F(FileCacheTest, BlockWritesCollectInACreatedFileAndAreRefusedOnAReadOnlyOne) {
    const std::vector<std::uint8_t> bytes = Bytes(3 * kBufferSize + 5, 11);
    Handle h = 0;
    FileError err = 99;
    files().FCREATE((root / "F.DAT").string(), h, err);
    ASSERT_EQ(err, 0);
    put(h, {bytes.begin(), bytes.begin() + 10});
    put(h, {bytes.begin() + 10, bytes.end()});
    files().FCLOSE(h, err);
    EXPECT_EQ(read(), bytes);

    const Handle r = open(0);
    files().FWRITE(r, bytes.data(), 4, err);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(read(), bytes);
}

}  // namespace
}  // namespace kestrum::lib
