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

namespace kestrum::massedit {

// Two hex digits a byte, nothing else: no sign, no space.
std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text);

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

std::optional<JournalledRecord> RecordLine(const std::string& line);

// Where an END line says its BEGIN stands, and how many RECORD lines lie
// between; nothing for an END line without them (an earlier version's).
struct BegunAt {
    long long offset = 0;
    long lines = 0;
};
std::optional<BegunAt> BegunAtOf(const std::string& endLine);

// A journal file opened without waiting on a FIFO and never through a link
// planted at its name; refused when it is not a regular file (errno ENODEV
// then, or EISDIR for a folder).
int OpenJournal(const std::string& path, int flags);

// A journal file read from its end, a line at a time, newest first: what
// is held is the bytes before the last line given, read a block at a time.
class LinesFromTheEnd {
public:
    explicit LinesFromTheEnd(int fd);
    // The next line back, without its CR LF; nothing at the file's start.
    std::optional<std::string> next();
    // Goes on from `offset` back, as if the file ended there.
    void jumpTo(off_t offset);

private:
    bool fill();
    int fd_;
    off_t pos_;
    std::string held_;
};

// The number of the last change begun in the open journal, 0 for none.
// Numbers only grow down a journal, so its last dated line (a BEGIN or an
// END) has it; the file is read from its end, a block at a time, as it
// holds a line per record ever written.
int LastChangeId(int fd);

}  // namespace kestrum::massedit
