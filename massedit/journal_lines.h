// The lines of the change journal as text: how a dated BEGIN or END line
// and a RECORD line are read, and how a journal file is opened and its last
// change number found. Shared by the journal's writer and its readers.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "massedit/change_journal.h"
#include "massedit/new_file.h"

namespace kestrum::massedit {

// Two hex digits a byte, nothing else: no sign, no space.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text);

// Where the dated BEGIN or END line in `line` starts: 0 for a whole one, more
// when a kill cut the line before short and this one was appended to it;
// npos when there is none.
std::size_t DatedStart(const std::string& line);

// The change number of a dated line whose word is `word` ("BEGIN", "END"),
// the line starting with its stamp.
std::optional<int> IdAfter(const std::string& line, const std::string& word);

// A BEGIN line's description; an END line's count.
std::string Description(const std::string& line);
long EndCount(const std::string& line, int id);
// The records an END line says the change left alone ("12 records
// changed, 2 left alone (BEGIN at ..."), 0 when it says none.
long LeftAloneOf(const std::string& endLine);

// "RECORD 12 OFFSET 12632 OLD 00000000 NEW F4010000 NAME Ann Able": words
// apart by blanks, the numbers plain digits; nothing when it is not one.
std::optional<JournalledRecord> RecordLine(const std::string& line);

// Where an END line says its BEGIN stands, and how many RECORD lines lie
// between; nothing for an END line without them (an earlier version's).
struct BegunAt {
    long long offset = 0;
    long lines = 0;
};
// A restore's SIZE line: the user file's length before and after it.
struct SizeLine {
    long long before = 0;
    long long after = 0;
};
std::optional<SizeLine> SizeLineOf(const std::string& line);

// A FILE line: "FILE USERSIDX.BBS SIZE 2400 XXH3 0123456789abcdef COPY USERSIDX-...BBS"
// (HASH in place of XXH3 in earlier versions' lines, an FNV-1a). The name is
// read from the right, so it may hold spaces; the copy's may not.
struct FileLine {
    std::string name;
    long long size = 0;
    HashKind kind = HashKind::Xxh3;
    std::uint64_t hash = 0;
    std::string copy;
};
std::optional<FileLine> FileLineOf(const std::string& line);

// A MAP line of a pack: the records `first` to `last` became `to` onwards
// ("MAP OLD 3-9 NEW 2"); records no line names were removed.
struct MapLine {
    long first = 0;
    long last = 0;
    long to = 0;
};
std::optional<MapLine> MapLineOf(const std::string& line);

// A SKIPPED line: "SKIPPED 12 ON LINE 3 NAME Ann Able" or "SKIPPED 12
// LOCKED NAME Ann Able".
struct SkippedLine {
    long record = 0;
    int line = 0;  // 0: locked
    std::string name;
};
std::optional<SkippedLine> SkippedLineOf(const std::string& line);

std::optional<BegunAt> BegunAtOf(const std::string& endLine);

// A journal file opened without waiting on a FIFO and never through a link
// planted at its name; refused when it is not a regular file (errno ENODEV
// then, or EISDIR for a folder).
int OpenJournal(const std::string& path, int flags);

// A journal file read from its end, a line at a time, newest first: what
// is held is the bytes before the last line given, read a block at a time.
// The first block after the end or a jump is small, as a walk that jumps
// from END to BEGIN reads a line or two there; the blocks grow as a walk
// goes on line by line.
class LinesFromTheEnd {
public:
    explicit LinesFromTheEnd(int fd);
    // The next line back, without its CR LF; nothing at the file's start.
    std::optional<std::string> next();
    // Where the line next() gave last starts in the file.
    off_t lineStart() const { return pos_ + static_cast<off_t>(held_.size()); }
    // Goes on from `offset` back, as if the file ended there.
    void jumpTo(off_t offset);

private:
    bool fill();
    static constexpr off_t kFirstBlock = 1 << 12;
    int fd_;
    off_t pos_;
    off_t block_ = kFirstBlock;
    std::string held_;
};

// A journal file read forward from `from`, a line at a time: what is held is
// the block the next line starts in. A BEGIN line found from the end is read
// with a small block, so that listing many changes reads little.
class LinesFrom {
public:
    static constexpr std::size_t kBlock = 1 << 16;
    LinesFrom(int fd, off_t from, std::size_t block = kBlock);
    // The next line, without its CR LF; nothing at the file's end.
    std::optional<std::string> next();

private:
    bool fill();
    int fd_;
    off_t pos_;  // where the bytes after `held_` start
    std::size_t block_;
    std::string held_;
    std::size_t start_ = 0;  // where the next line starts in `held_`
};

// The number of the last change begun in the open journal, 0 for none.
// Numbers only grow down a journal, so its last dated line (a BEGIN or an
// END) has it; the file is read from its end, a block at a time, as it
// holds a line per record ever written.
int LastChangeId(int fd);

}  // namespace kestrum::massedit
