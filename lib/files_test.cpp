/*
 * Exercises FileTable's DOS-style calls on real files and compares error numbers, byte values and
 * positions with literal expectations. The fixture helpers open, read, write and close through the
 * table, while `write` and `read` go round it with plain streams, so a test sees what has really
 * reached the file. Many checks turn on the system position running ahead of the caller's by the
 * read-ahead, and on written bytes waiting in a buffer until a flush, a close or the table's end.
 * Later tests pass handles the table never opened, or plant links and folders at the name to be
 * created, and check that nothing outside the table's own files is touched.
 */
#include "lib/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace kestrum::lib {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, mapped as drive C, and a file table over it.
class FilesTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's inside the string it is given, so `root` is taken from the pattern
    // after the call and not before.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    // The table goes first: its end writes waiting bytes and closes descriptors, which should
    // happen while the folder still exists.
    void TearDown() override {
        table.reset();
        fs::remove_all(root);
    }

    std::string path(const std::string& name) const { return (root / name).string(); }

    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the bytes are in the file when this returns.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    // Reads through a stream of its own, so bytes still waiting in the table's buffer do not show.
    // A missing file reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // `err` starts at 99, a number no test expects, so a call that forgets to set it fails the
    // check. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failure the test goes on with whatever `h` holds.
    Handle open(const std::string& name, std::int16_t mode) {
        Handle h = 0;
        FileError err = 99;
        files().FOPEN(path(name), mode, h, err);
        EXPECT_EQ(err, 0) << name;
        return h;
    }
    Handle create(const std::string& name) {
        Handle h = 0;
        FileError err = 99;
        files().FCREATE(path(name), h, err);
        EXPECT_EQ(err, 0) << name;
        return h;
    }
    // The result starts at -7, which is no byte value, so a call that leaves it unset is noticed.
    std::int16_t getChar(Handle h) {
        std::int16_t value = -7;
        FileError err = 99;
        files().FGETCHR(h, value, err);
        EXPECT_EQ(err, 0);
        return value;
    }
    // Takes all 16 bits, so a test can hand over values outside the byte range.
    void putChar(Handle h, std::int16_t value) {
        FileError err = 99;
        files().FPUTCHR(h, value, err);
        EXPECT_EQ(err, 0);
    }
    void close(Handle h) {
        FileError err = 99;
        files().FCLOSE(h, err);
        EXPECT_EQ(err, 0);
    }

    // Builds the table on first use. After `table.reset()` the next call would build a new one
    // that knows none of the earlier handles.
    FileTable& files() {
        if (!table) table.emplace(paths);
        return *table;
    }

    fs::path root;
    // The lookup reads `root` when it is called, not when it is built, so SetUp can still assign
    // the folder afterwards. Any other drive variable is unset, which is what makes Q: a drive
    // without a mapping.
    host::DosPaths paths{[this](const std::string& name) -> std::optional<std::string> {
        if (name == "KESTRUM_DRIVE_C") return root.string();
        return std::nullopt;
    }};
    // Declared last and so destroyed first, before the `paths` it was built from.
    std::optional<FileTable> table;
};

// Repeats every 23 letters. 4096 leaves a remainder of 2 when divided by 23, so bytes one buffer
// apart differ and a refill that is off by a whole buffer cannot pass unnoticed.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

// ---- opening -----------------------------------------------------------------

TEST_F(FilesTest, OpenFailuresPutTheNumberInTheHandleToo) {
    fs::create_directory(root / "dir");
    struct Case {
        std::string name;
        std::int16_t mode;
        FileError expected;
    };
    // The numbers are DOS error codes: 2 for a missing file, 3 for a missing path, 5 for access
    // denied, 12 for a bad access mode. The last case names a missing file as well, yet expects
    // 12, so the mode has to be judged before the file is looked up.
    const Case cases[] = {
        {path("missing.dat"), 0, 2},
        {path("nofolder/missing.dat"), 0, 3},
        {"Q:\\DATA\\FILE.DAT", 0, 3},  // drive without a mapping
        {path("dir"), 2, 5},           // a folder cannot be opened for writing
        {path("missing.dat"), 7, 12},  // not an access mode
    };
    for (const Case& c : cases) {
        Handle h = 0;
        FileError err = 0;
        files().FOPEN(c.name, c.mode, h, err);
        EXPECT_EQ(err, c.expected) << c.name;
        EXPECT_EQ(h, c.expected) << c.name;
    }
    Handle h = 0;
    FileError err = 0;
    files().FCREATE(path("nofolder/new.dat"), h, err);
    EXPECT_EQ(err, 3);
    EXPECT_EQ(h, 3);
}

// The upper-case name has to match the folder `ra` and the file `config.ra` on a host whose file
// names may be case-sensitive.
TEST_F(FilesTest, DosNamesOnAMappedDriveFindLowerCaseFiles) {
    fs::create_directory(root / "ra");
    write("ra/config.ra", "Q");
    Handle h = 0;
    FileError err = 99;
    files().FOPEN("C:\\RA\\CONFIG.RA", 0, h, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(getChar(h), 'Q');
    close(h);
}

TEST_F(FilesTest, TwentySlotsThenOpenGives4AndCreateGivesMinus1) {
    write("f.dat", "x");
    std::vector<Handle> handles;
    // Each open of the same file takes a slot of its own, so one file is enough to fill the table.
    for (int i = 0; i < kSlotCount; ++i) handles.push_back(open("f.dat", 0));
    Handle h = 0;
    FileError err = 0;
    files().FOPEN(path("f.dat"), 0, h, err);
    EXPECT_EQ(err, 4);
    EXPECT_EQ(h, 4);
    files().FCREATE(path("new.dat"), h, err);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(h, -1);
    EXPECT_FALSE(fs::exists(root / "new.dat"));  // nothing is created without a slot

    // One close frees one slot, and the open that failed with 4 now succeeds.
    close(handles.back());
    files().FOPEN(path("f.dat"), 0, h, err);
    EXPECT_EQ(err, 0);
}

// The handle is the descriptor number itself, which is why fcntl can be asked about it directly.
// The flag keeps the file from leaking into programs started with exec.
TEST_F(FilesTest, HandleIsACloseOnExecDescriptor) {
    write("f.dat", "x");
    const Handle h = open("f.dat", 0);
    EXPECT_GT(h, 0);
    const int flags = ::fcntl(h, F_GETFD);
    ASSERT_NE(flags, -1);
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

// ---- closing -----------------------------------------------------------------

TEST_F(FilesTest, CloseOfZeroOrAClosedHandleGives6) {
    FileError err = 0;
    files().FCLOSE(0, err);
    EXPECT_EQ(err, 6);

    write("f.dat", "x");
    const Handle h = open("f.dat", 0);
    close(h);
    files().FCLOSE(h, err);
    EXPECT_EQ(err, 6);
}

// A failing FGETSTR still empties the line, so a caller that ignores the error does not go on with
// the old text.
TEST_F(FilesTest, OperationsOnAHandleWithoutSlotGive6) {
    write("f.dat", "x");
    const Handle h = open("f.dat", 0);
    close(h);
    std::int16_t value = 0;
    FileError err = 0;
    files().FGETCHR(h, value, err);
    EXPECT_EQ(err, 6);
    std::string line = "old";
    files().FGETSTR(h, line, err);
    EXPECT_EQ(err, 6);
    EXPECT_EQ(line, "");
    files().FGETSTR(0, line, err);
    EXPECT_EQ(err, 6);
}

TEST_F(FilesTest, TableEndWritesWaitingBytesAndClosesEverything) {
    write("r.dat", "x");
    Handle r = open("r.dat", 0);
    Handle w = create("w.dat");
    putChar(w, 'A');
    putChar(w, 'B');
    // Nothing was flushed or closed by hand, so "AB" can reach the file only through the table's
    // destructor. The fcntl calls then fail because both descriptors are gone.
    table.reset();
    EXPECT_EQ(read("w.dat"), "AB");
    EXPECT_EQ(::fcntl(r, F_GETFD), -1);
    EXPECT_EQ(::fcntl(w, F_GETFD), -1);
}

// ---- reading bytes -----------------------------------------------------------

TEST_F(FilesTest, GetCharAtEndGivesZeroWithoutErrorEveryTime) {
    write("f.dat", "AB");
    const Handle h = open("f.dat", 0);
    EXPECT_EQ(getChar(h), 'A');
    EXPECT_EQ(getChar(h), 'B');
    // The end looks just like a zero byte in the file, so callers of FGETCHR cannot tell the two
    // apart from the value or the error.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(getChar(h), 0);
}

TEST_F(FilesTest, GetCharReadsAcrossBufferRefills) {
    // 8202 bytes need three fills: two of 4096 and a short one of 10.
    const std::string bytes = Pattern(2 * kBufferSize + 10);
    write("f.dat", bytes);
    const Handle h = open("f.dat", 0);
    std::string got;
    for (std::size_t i = 0; i < bytes.size(); ++i) got.push_back(static_cast<char>(getChar(h)));
    EXPECT_EQ(got, bytes);
}

// After the first byte the read-ahead has moved the system position far past the caller's.
// Measuring the size must leave both that position and the buffered bytes usable, so the next byte
// is index 1.
TEST_F(FilesTest, SizeBetweenReadsKeepsThePosition) {
    const std::string bytes = Pattern(5000);
    write("f.dat", bytes);
    const Handle h = open("f.dat", 0);
    EXPECT_EQ(getChar(h), bytes[0]);
    std::int32_t size = 0;
    FileError err = 99;
    files().FSIZE(h, size, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(getChar(h), bytes[1]);
}

// A relative seek has to subtract the unread part of the buffer. Counted from the system position
// instead, offset 0 after 10 bytes would land at 4096 and not at 10.
TEST_F(FilesTest, SeekCountsFromTheLogicalPosition) {
    const std::string bytes = Pattern(6000);
    write("f.dat", bytes);
    struct Case {
        std::int32_t offset;
        std::int16_t origin;
        std::size_t expectedIndex;  // after 10 bytes were read
    };
    // 4500 lies beyond the first fill, and -1 from the end of 6000 bytes is 5999. Origin 1 + 256
    // behaves as origin 1, giving 10 + 5000 = 5010, because just the low byte of the origin
    // counts.
    const Case cases[] = {
        {0, 1, 10}, {5, 1, 15}, {-3, 1, 7}, {4500, 0, 4500}, {-1, 2, 5999}, {5000, 1 + 256, 5010},
    };
    for (const Case& c : cases) {
        const Handle h = open("f.dat", 0);
        for (int i = 0; i < 10; ++i) getChar(h);
        FileError err = 99;
        files().FSEEK(h, c.offset, c.origin, err);
        EXPECT_EQ(err, 0) << c.offset << "/" << c.origin;
        EXPECT_EQ(getChar(h), bytes[c.expectedIndex]) << c.offset << "/" << c.origin;
        close(h);
    }
}

// The first FGETCHR takes all 100 bytes, which leaves the system position at 100. The flush must
// move it back to 3, seen here by asking the descriptor directly.
TEST_F(FilesTest, FlushOfAReadHandleKeepsTheLogicalPosition) {
    const std::string bytes = Pattern(100);
    write("f.dat", bytes);
    const Handle h = open("f.dat", 0);
    for (int i = 0; i < 3; ++i) getChar(h);
    FileError err = 99;
    files().fflush(h, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(::lseek(h, 0, SEEK_CUR), 3);  // the read-ahead was given back
    EXPECT_EQ(getChar(h), bytes[3]);
}

// ---- writing bytes -----------------------------------------------------------

TEST_F(FilesTest, PutCharWritesTheLowByte) {
    // 321 is 256 + 65, so its low byte is 'A'; -1 has the low byte 0xFF.
    const Handle h = create("f.dat");
    putChar(h, 321);
    putChar(h, -1);
    close(h);
    EXPECT_EQ(read("f.dat"), "A\xFF");
}

TEST_F(FilesTest, CreateEmptiesAndCollectsWritesUntilFlush) {
    write("f.dat", "old contents");
    const Handle h = create("f.dat");
    // Of these 4196 bytes the first 4096 go out when the buffer fills and 100 stay behind. FSIZE
    // therefore says 4096 before the flush and 4196 after it.
    const std::string bytes = Pattern(kBufferSize + 100);
    for (char c : bytes) putChar(h, static_cast<unsigned char>(c));
    std::int32_t size = 0;
    FileError err = 99;
    files().FSIZE(h, size, err);
    EXPECT_EQ(size, static_cast<std::int32_t>(kBufferSize));  // waiting bytes are not counted
    files().fflush(h, err);
    EXPECT_EQ(err, 0);
    files().FSIZE(h, size, err);
    EXPECT_EQ(size, static_cast<std::int32_t>(bytes.size()));
    close(h);
    EXPECT_EQ(read("f.dat"), bytes);
    // Masked to the owner's bits, since those of group and others depend on the umask the test
    // runs under.
    EXPECT_EQ(fs::status(root / "f.dat").permissions() & fs::perms::owner_all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The refusal must come from the call itself, not from a later flush or close.
TEST_F(FilesTest, PutCharOnAReadOnlyHandleGives5) {
    write("f.dat", "x");
    const Handle h = open("f.dat", 0);
    FileError err = 0;
    files().FPUTCHR(h, 'A', err);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(read("f.dat"), "x");
}

TEST_F(FilesTest, ReadWriteHandleWritesOneByteWhereItSeeked) {
    const std::string bytes = Pattern(3 * kBufferSize);
    write("f.dat", bytes);
    const Handle h = open("f.dat", 2);
    for (int i = 0; i < 20; ++i) getChar(h);
    FileError err = 99;
    files().FSEEK(h, 5000, 0, err);
    ASSERT_EQ(err, 0);
    putChar(h, 'Z');
    // This read fills the buffer from 5001 to 9096 and leaves the system position at 9097. The 'W'
    // below therefore lands at 5001 + 4096 = 9097, and the read after it gives index 9098.
    EXPECT_EQ(getChar(h), bytes[5001]);
    // Without a seek the write goes to the system position, past the
    // read-ahead, and the read-ahead is dropped.
    putChar(h, 'W');
    EXPECT_EQ(getChar(h), bytes[5001 + kBufferSize + 1]);
    // Back in front of everything touched so far: two writes in a row must land side by side, at
    // 440 and 441.
    files().FSEEK(h, 440, 0, err);
    putChar(h, 244);
    putChar(h, 1);
    close(h);

    std::string expected = bytes;
    expected[5000] = 'Z';
    expected[5001 + kBufferSize] = 'W';
    expected[440] = static_cast<char>(244);
    expected[441] = 1;
    EXPECT_EQ(read("f.dat"), expected);
}

// ---- what failed -------------------------------------------------------------

TEST_F(FilesTest, TheLastFailureNamesTheOperationTheFileAndWhereItLed) {
    write("R.DAT", "abc");
    struct Case {
        const char* what;
        std::function<FileError()> call;
        std::optional<FileFailure> failure;  // what lastFailure() must hold afterwards
    };
    Handle reader = 0;
    // Turns a call that reports through a reference into one that returns its error, again
    // starting from 99.
    const auto err = [](auto&& call) {
        FileError e = 99;
        call(e);
        return e;
    };
    // The order matters. The second case opens `reader`, which the later ones use; the lambdas
    // hold it by reference and run in the loop below, so they see the opened handle. Failures keep
    // both the DOS name the caller gave and the host path it led to, and a handle without a slot
    // has neither. A system error of 0 goes with refusals that have no errno to report.
    const Case cases[] = {
        {"an open of a missing file", [&] { return err([&](FileError& e) { Handle h; files().FOPEN("C:\\NONE.DAT", 0, h, e); }); },
         FileFailure{"Opening", "C:\\NONE.DAT", path("NONE.DAT"), ENOENT}},
        {"a success clears it", [&] { return err([&](FileError& e) { files().FOPEN("C:\\R.DAT", 0, reader, e); }); },
         std::nullopt},
        {"a write on a read-only handle", [&] { return err([&](FileError& e) { files().FPUTCHR(reader, 'x', e); }); },
         FileFailure{"Writing", "C:\\R.DAT", path("R.DAT"), EACCES}},
        {"the end of a text file is no failure",
         [&] {
             std::string line;
             FileError e = 0;
             // The first call gives "abc" and the next reports 255, the end of the file. That must
             // leave no failure recorded, although the error number is not 0.
             for (int i = 0; i < 3 && e != 255; ++i) files().FGETSTR(reader, line, e);
             return e;
         },
         std::nullopt},
        {"a seek from an unknown origin", [&] { return err([&](FileError& e) { files().FSEEK(reader, 0, 7, e); }); },
         FileFailure{"Seeking in", "C:\\R.DAT", path("R.DAT"), 0}},
        {"a handle the table never opened", [&] { return err([&](FileError& e) { files().FCLOSE(999, e); }); },
         FileFailure{"Closing", "", "", 0}},
    };
    for (const Case& c : cases) {
        c.call();
        const std::optional<FileFailure>& got = files().lastFailure();
        ASSERT_EQ(got.has_value(), c.failure.has_value()) << c.what;
        // For the cases that expect no failure there are no fields to compare.
        if (!got) continue;
        EXPECT_EQ(got->operation, c.failure->operation) << c.what;
        EXPECT_EQ(got->name, c.failure->name) << c.what;
        EXPECT_EQ(got->hostPath, c.failure->hostPath) << c.what;
        EXPECT_EQ(got->systemError, c.failure->systemError) << c.what;
    }
}

// Root ignores file modes, so the refusal is checked as the unprivileged user
// 65534 in a child process, which reports its FileError as its exit code.
TEST_F(FilesTest, ReadOnlyFileOpenedForWritingGives5) {
    write("f.dat", "x");
    fs::permissions(root / "f.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // mkdtemp makes the folder for its owner alone. Without these bits the unprivileged child
    // could not reach the file at all, and even its read would fail.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const bool asRoot = ::geteuid() == 0;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child leaves through _exit, so it runs neither the test framework's reporting nor the
    // fixture's TearDown, which would remove the folder under the parent. Its exit code is 99 if
    // the user could not be switched, 100 if the open for reading failed, and otherwise the error
    // of the open for writing.
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        // A table of the child's own, so it does not work on one shared with the parent through
        // the fork.
        FileTable own(paths);
        Handle h = 0;
        FileError readErr = 0;
        own.FOPEN(path("f.dat"), 0, h, readErr);
        FileError writeErr = 0;
        own.FOPEN(path("f.dat"), 2, h, writeErr);
        ::_exit(readErr != 0 ? 100 : writeErr);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot switch to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

// ---- reading lines -----------------------------------------------------------

struct LineCase {
    const char* what;
    std::string contents;
    std::vector<std::pair<std::string, FileError>> lines;  // in order, then 255 twice
};

std::vector<LineCase> LineCases() {
    // The change from a to b at 50 makes the cut visible: the 80 characters kept are 50 a's and 30
    // b's.
    const std::string longLine = std::string(50, 'a') + std::string(50, 'b');
    // Lines such that a CR is the last byte of the first 4096 read.
    std::string split;
    std::vector<std::pair<std::string, FileError>> splitLines;
    // Adds 51 lines of 80 bytes, 4080 in all; a further one would pass 4096.
    while (split.size() + 80 <= kBufferSize) {
        split += std::string(78, 'x') + "\r\n";
        splitLines.emplace_back(std::string(78, 'x'), 0);
    }
    // 4096 - 1 - 4080 leaves 15 y's, which puts the CR at index 4095, the last byte of the first
    // fill, and its LF at the start of the second. The LF must still be swallowed, or "NEXT" would
    // begin with it.
    const std::string last(kBufferSize - 1 - split.size(), 'y');
    split += last + "\r\nNEXT";
    splitLines.emplace_back(last, 0);
    splitLines.emplace_back("NEXT", 0);
    // Control-Z is dropped just where it is the last byte of the file, and after a line end it
    // yields no extra empty line. The literal "A\x1A" "B" is in two parts because B is a hex digit
    // and would otherwise join the escape. What goes beyond 80 characters is discarded up to the
    // line end, even when that takes another fill, as with the 5000 q's.
    return {
        {"CR LF ends a line", "ABC\r\nDEF", {{"ABC", 0}, {"DEF", 0}}},
        {"a CR alone ends a line", "AB\rCD\r\n", {{"AB", 0}, {"CD", 0}}},
        {"a LF alone is a character", "A\nB\r\nC", {{"A\nB", 0}, {"C", 0}}},
        {"Control-Z after the last line", "XYZ\x1A", {{"XYZ", 0}}},
        {"Control-Z after a line end", "L1\r\n\x1A", {{"L1", 0}}},
        {"Control-Z inside a line is kept", "A\x1A" "B\r\n", {{"A\x1A" "B", 0}}},
        {"empty file", "", {}},
        {"empty lines", "\r\n\r\n", {{"", 0}, {"", 0}}},
        {"CR at the end of the file", "A\r", {{"A", 0}}},
        {"CR LF split across two reads", split, splitLines},
        {"long line keeps its first 80", longLine + "\r\nB", {{longLine.substr(0, 80), 0}, {"B", 0}}},
        {"line longer than the buffer", std::string(5000, 'q') + "\r\nB", {{std::string(80, 'q'), 0}, {"B", 0}}},
        {"CR as the last of a full buffer", std::string(kBufferSize - 1, 'q') + "\r\nB",
         {{std::string(80, 'q'), 0}, {"B", 0}}},
        {"overlong last line without a line end", std::string(5000, 'q'), {{std::string(80, 'q'), 0}}},
        {"last line of exactly one buffer", std::string(kBufferSize, 'q'), {{std::string(80, 'q'), 0}}},
    };
}

TEST_F(FilesTest, GetStrSplitsLines) {
    for (const LineCase& c : LineCases()) {
        write("f.txt", c.contents);
        const Handle h = open("f.txt", 0);
        std::vector<std::pair<std::string, FileError>> got;
        std::string line;
        FileError err = 0;
        // The limit stops a reader that never reports the end. The longest case has 53 lines, so
        // 200 leaves ample room.
        for (int guard = 0; guard < 200; ++guard) {
            files().FGETSTR(h, line, err);
            if (err == 255) break;
            got.emplace_back(line, err);
        }
        // The call that reports the end also empties the line, and asking again must give the same
        // answer.
        EXPECT_EQ(line, "") << c.what;
        files().FGETSTR(h, line, err);
        EXPECT_EQ(err, 255) << c.what;

        EXPECT_EQ(got, c.lines) << c.what;
        close(h);
    }
}

// FGETSTR starts at the unread byte 'B' and takes the CR LF with it, so FGETCHR goes on at 'C'.
// The seek to 8 then skips "D" and its line end and lands on 'E'.
TEST_F(FilesTest, GetStrAndGetCharShareTheBuffer) {
    write("f.txt", "AB\r\nCD\r\nEF");
    const Handle h = open("f.txt", 0);
    EXPECT_EQ(getChar(h), 'A');
    std::string line;
    FileError err = 99;
    files().FGETSTR(h, line, err);
    EXPECT_EQ(line, "B");
    EXPECT_EQ(getChar(h), 'C');
    files().FSEEK(h, 8, 0, err);
    files().FGETSTR(h, line, err);
    EXPECT_EQ(line, "EF");
}

// The pair replaces 'd' and 'e' at 3 and 4, and 'f' at 5 must survive. The byte read beforehand
// fills the buffer, so stale read-ahead would show in the position or the data. The created file
// covers the other route, where the pair waits in the buffer until the close.
TEST_F(FilesTest, APairLandsLowThenHighAtTheSeekAndNothingElseChanges) {
    write("F.BIN", "abcdefgh");
    const Handle h = open("F.BIN", 2);
    FileError err = 0;
    EXPECT_EQ(getChar(h), 'a');  // read-ahead held
    files().FSEEK(h, 3, 0, err);
    files().FPUTPAIR(h, 'X', 'Y', err);
    EXPECT_EQ(err, 0);
    files().FSEEK(h, 5, 0, err);
    EXPECT_EQ(getChar(h), 'f');
    close(h);
    EXPECT_EQ(read("F.BIN"), "abcXYfgh");
    const Handle g = create("G.BIN");
    files().FPUTPAIR(g, 1, 2, err);
    close(g);
    EXPECT_EQ(read("G.BIN"), std::string("\x01\x02"));
}

TEST_F(FilesTest, AHandleTheLibraryDidNotOpenIsRefusedAndLeftAlone) {
    // A failed FOPEN leaves its error number in the handle variable; a later
    // call with it must not reach standard error or another descriptor.
    Handle h = 0;
    FileError err = 0;
    files().FOPEN(path("MISSING.BBS"), 0, h, err);
    ASSERT_EQ(h, 2);
    // A live descriptor the table knows nothing about, beside 2, which is standard error.
    const int other = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    std::int32_t size = -1;
    const struct {
        const char* what;
        std::function<void(Handle)> call;
    } calls[] = {
        {"FSIZE", [&](Handle x) { files().FSIZE(x, size, err); }},
        {"FSEEK", [&](Handle x) { files().FSEEK(x, 0, 0, err); }},
        {"FPUTCHR", [&](Handle x) { files().FPUTCHR(x, 'x', err); }},
        {"fflush", [&](Handle x) { files().fflush(x, err); }},
        {"FCLOSE", [&](Handle x) { files().FCLOSE(x, err); }},
    };
    for (const auto& c : calls) {
        for (Handle x : {h, static_cast<Handle>(other)}) {
            // Reset before each call, so a 6 left by the previous one cannot pass for this one's.
            err = 0;
            c.call(x);
            EXPECT_EQ(err, 6) << c.what << " on " << x;
        }
    }
    // The refused FSIZE calls must not have stored a size either.
    EXPECT_EQ(size, -1);
    EXPECT_NE(::fcntl(2, F_GETFD), -1) << "standard error is still open";
    EXPECT_NE(::fcntl(other, F_GETFD), -1) << "a descriptor of someone else's is still open";
    ::close(other);
}

TEST_F(FilesTest, AHandleSharingOnlyTheLowByteOfAnOpenOneIsRefused) {
    // The slot is found by the handle's low byte, but a number with other
    // high bits is not the file the library opened: closing it must neither
    // free the slot nor close the descriptor that number names.
    write("F.DAT", "AB");
    const Handle h = open("F.DAT", 0);
    // With h = 5, for example, this is 261: the same low byte and so the same slot, but a
    // different number. dup2 makes it a live descriptor, so a wrong close would really close
    // something.
    const Handle alias = static_cast<Handle>(h + 256);
    ASSERT_EQ(::dup2(h, alias), alias);

    FileError err = 0;
    std::int16_t value = 0;
    files().FGETCHR(alias, value, err);
    EXPECT_EQ(err, 6) << "FGETCHR";
    files().FCLOSE(alias, err);
    EXPECT_EQ(err, 6) << "FCLOSE";
    EXPECT_NE(::fcntl(alias, F_GETFD), -1) << "the other descriptor is still open";

    // Reading the first byte also shows that the refused FGETCHR took nothing from the buffer.
    EXPECT_EQ(getChar(h), 'A') << "the library's own handle still has its slot";
    close(h);
    ::close(alias);
}

// ---- creating where something was planted ----------------------------------

// What may already be at the name a file is created under: a symlink to a
// file of the user's, a dangling one (which would create its target), a
// regular file with a second hard link, or a folder.
struct Planted {
    const char* what;
    // `at` is the name about to be created; `root` is where the targets of the links are found.
    std::function<void(const fs::path& root, const fs::path& at)> plant;
};

// Used by both kinds of creation: FCREATE must refuse these links, FCREATETEMP must replace them.
const Planted kSymlinks[] = {
    {"symlink to a file", [](const fs::path& root, const fs::path& at) { fs::create_symlink(root / "victim.dat", at); }},
    {"dangling symlink", [](const fs::path& root, const fs::path& at) { fs::create_symlink(root / "absent.dat", at); }},
};

class FilesPlantedTest : public FilesTest {
protected:
    // The base SetUp comes first because `write` needs the folder it makes.
    void SetUp() override {
        FilesTest::SetUp();
        write("victim.dat", "precious");
    }
    // Nothing the planted entry pointed at has changed or come into being.
    void ExpectVictimsUntouched(const char* what) const {
        EXPECT_EQ(read("victim.dat"), "precious") << what;
        EXPECT_FALSE(fs::exists(root / "absent.dat")) << what;
    }
    // Creates `name` through `create`, writes `bytes` and closes; the error.
    FileError CreateAndWrite(void (FileTable::*create)(const std::string&, Handle&, FileError&),
                             const std::string& name, const std::string& bytes) {
        Handle h = 0;
        FileError err = 99;
        (files().*create)(path(name), h, err);
        // A refused creation ends here, before any byte is written through a handle that holds
        // just an error number.
        if (err != 0) {
            EXPECT_EQ(h, err) << "the handle holds the number too";
            return err;
        }
        // The bytes collect in the buffer and reach the file at the close, so callers may check
        // the contents once this returns.
        for (char c : bytes) putChar(h, static_cast<unsigned char>(c));
        close(h);
        return err;
    }
};

TEST_F(FilesPlantedTest, CreateRefusesASymlinkAtTheNameWith5) {
    for (const Planted& planted : kSymlinks) {
        planted.plant(root, root / "made.dat");
        EXPECT_EQ(CreateAndWrite(&FileTable::FCREATE, "made.dat", "listing"), 5) << planted.what;
        ExpectVictimsUntouched(planted.what);
        // symlink_status looks at the link itself. Following it would report the target, which for
        // the dangling link does not exist.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "made.dat"))) << "refused, not removed";
        // Removes the link and not its target, clearing the name for the next case.
        fs::remove(root / "made.dat");
    }
}

TEST_F(FilesPlantedTest, CreateTempReplacesWhateverFileIsAtTheNameWithAnOwnerOnlyOne) {
    const Planted cases[] = {
        kSymlinks[0],
        kSymlinks[1],
        {"hard-linked regular file",
         [](const fs::path& root, const fs::path& at) {
             // Both names now lead to the same file, so emptying it in place would destroy
             // victim.dat too. The name has to be removed and a new file made.
             fs::create_hard_link(root / "victim.dat", at);
             fs::permissions(at, fs::perms(0644));
         }},
        {"nothing", [](const fs::path&, const fs::path&) {}},
    };
    // Even a permissive umask leaves a temporary file to its owner.
    const mode_t previous = ::umask(0);
    for (const Planted& planted : cases) {
        planted.plant(root, root / "KESTRUM.$$$");
        EXPECT_EQ(CreateAndWrite(&FileTable::FCREATETEMP, "KESTRUM.$$$", "RA=C:\\RA\r\n"), 0) << planted.what;
        ExpectVictimsUntouched(planted.what);
        // Does not follow links, so a symlink left in place would not count as a regular file
        // here.
        const fs::file_status made = fs::symlink_status(root / "KESTRUM.$$$");
        EXPECT_TRUE(fs::is_regular_file(made)) << planted.what;
        // With the umask at 0 nothing is masked off, so these permissions must come from the
        // creation itself. They also rule out the 0644 of the hard-linked file.
        EXPECT_EQ(made.permissions(), fs::perms::owner_read | fs::perms::owner_write) << planted.what;
        EXPECT_EQ(read("KESTRUM.$$$"), "RA=C:\\RA\r\n") << planted.what;
        fs::remove(root / "KESTRUM.$$$");
    }
    ::umask(previous);
}

TEST_F(FilesPlantedTest, CreateTempRefusesAFolderAtTheNameAndNeedsASlot) {
    fs::create_directory(root / "work.dat");
    // A folder is refused with 5 and stays, unlike the files and links that are replaced.
    EXPECT_EQ(CreateAndWrite(&FileTable::FCREATETEMP, "work.dat", "x"), 5);
    EXPECT_TRUE(fs::is_directory(root / "work.dat"));

    // Without a free slot nothing at the name is touched.
    write("old.dat", "kept");
    std::vector<Handle> handles;
    for (int i = 0; i < kSlotCount; ++i) handles.push_back(open("victim.dat", 0));
    // The slot has to be found before the old file is removed; in the other order a full table
    // would cost the caller old.dat and give nothing in return.
    EXPECT_EQ(CreateAndWrite(&FileTable::FCREATETEMP, "old.dat", "x"), -1);
    EXPECT_EQ(read("old.dat"), "kept");
    for (Handle h : handles) close(h);
}

}  // namespace
}  // namespace kestrum::lib
