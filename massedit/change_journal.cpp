#include "massedit/change_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "host/dos_error.h"
#include "host/error_words.h"
#include "lib/clock_stamp.h"

namespace kestrum::massedit {

namespace {

std::string JournalPath(Kestrum& k) { return k.con.hostPath(kJournalFile); }

std::string Now(Kestrum& k) { return lib::ClockStamp(k, "%04d-%02d-%02d %02d:%02d:%02d"); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hex digits a byte, nothing else: no sign, no space.
std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

bool IsStamp(std::string_view s) {
    // "2026-12-22 08:25:30"
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (s.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (kShape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kShape[i]) return false;
    }
    return true;
}

// Where the dated BEGIN or END line in `line` starts: 0 for a whole one, more
// when a kill cut the line before short and this one was appended to it;
// npos when there is none.
std::size_t DatedStart(const std::string& line) {
    for (const char* word : {" BEGIN #", " END #"}) {
        for (std::size_t at = line.find(word, 19); at != std::string::npos; at = line.find(word, at + 1)) {
            if (IsStamp(std::string_view(line).substr(at - 19, 19))) return at - 19;
        }
    }
    return std::string::npos;
}

// "... BEGIN #3 description" or "... END #3 ..." after the date and time.
std::optional<int> IdAfter(const std::string& line, const std::string& word) {
    const std::string marker = " " + word + " #";
    const std::size_t at = line.find(marker);
    if (at != 19) return std::nullopt;  // the stamp is 19 characters
    char* end = nullptr;
    const long id = std::strtol(line.c_str() + at + marker.size(), &end, 10);
    // A number no journal reaches is not one of its lines; it would also
    // overflow the next one.
    if (end == line.c_str() + at + marker.size() || id <= 0 || id > 999999999) return std::nullopt;
    return static_cast<int>(id);
}

std::string Description(const std::string& line) {
    const std::size_t hash = line.find(" #", 19);
    const std::size_t space = line.find(' ', hash + 2);
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::optional<JournalledRecord> RecordLine(const std::string& line) {
    std::istringstream in(line);
    std::string word, offsetWord, oldWord, oldHex, newWord, newHex;
    JournalledRecord r;
    if (!(in >> word >> r.record >> offsetWord >> r.offset >> oldWord >> oldHex >> newWord >> newHex)) return std::nullopt;
    if (word != "RECORD" || offsetWord != "OFFSET" || oldWord != "OLD" || newWord != "NEW") return std::nullopt;
    auto oldBytes = FromHex(oldHex);
    auto newBytes = FromHex(newHex);
    if (!oldBytes || !newBytes || oldBytes->size() != newBytes->size() || r.record < 0 || r.offset < 0) {
        return std::nullopt;
    }
    r.oldBytes = std::move(*oldBytes);
    r.newBytes = std::move(*newBytes);
    const std::size_t name = line.find(" NAME ");
    if (name != std::string::npos) r.name = line.substr(name + 6);
    return r;
}

// One more than the number of the last change begun. Numbers only grow
// down the journal, so the last dated line (a BEGIN or an END) has it; the
// journal is read from its end, a block at a time, as it holds a line per
// record ever written.
int NextChangeId(int fd) {
    constexpr off_t kBlock = 1 << 16;
    off_t pos = ::lseek(fd, 0, SEEK_END);
    std::string carried;  // the start of a line whose beginning lies before the block
    int last = 0;
    while (pos > 0 && last == 0) {
        const off_t n = std::min(kBlock, pos);
        pos -= n;
        std::string text(static_cast<std::size_t>(n), '\0');
        if (::pread(fd, text.data(), text.size(), pos) != static_cast<ssize_t>(n)) break;
        text += carried;
        // Whole lines from the last to the first; the piece before the
        // first line end waits for the block before, unless there is none.
        std::size_t end = text.size();
        for (;;) {
            const std::size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
            const bool whole = newline != std::string::npos || pos == 0;
            if (!whole) break;
            const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
            const std::string line = text.substr(begin, end - begin);
            const std::size_t dated = DatedStart(line);
            if (dated != std::string::npos) {
                const std::string tail = line.substr(dated);
                if (auto id = IdAfter(tail, "BEGIN")) last = *id;
                if (auto id = IdAfter(tail, "END")) last = *id;
                if (last != 0) break;
            }
            if (newline == std::string::npos) {
                end = 0;
                break;
            }
            end = newline;
        }
        carried = text.substr(0, end);
    }
    return last + 1;
}

// The journal opened without waiting on a FIFO and refused when it is not a
// regular file (errno ENODEV then, or EISDIR for a folder).
int OpenJournal(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<ChangeJournal> ChangeJournal::Begin(Kestrum& k, std::string_view description) {
    // Appended, never through a link planted at the name; readable by the
    // sysop alone, as it names users.
    const int fd = OpenJournal(JournalPath(k), O_RDWR | O_APPEND | O_CREAT);
    if (fd < 0) return std::nullopt;
    const int id = NextChangeId(fd);
    std::string line;
    // A kill may have cut the last line short: this change starts on a line
    // of its own.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') line = "\r\n";
    line += Now(k) + " BEGIN #" + std::to_string(id) + " " + std::string(description) + "\r\n";
    ChangeJournal journal(k, fd, id);
    if (!journal.append(line) || ::fdatasync(fd) != 0) {
        errno = journal.systemError_ != 0 ? journal.systemError_ : errno;
        return std::nullopt;
    }
    return journal;
}

ChangeJournal::ChangeJournal(ChangeJournal&& other) noexcept
    : k_(other.k_),
      fd_(std::exchange(other.fd_, -1)),
      id_(other.id_),
      batch_(std::move(other.batch_)),
      batchedRecords_(other.batchedRecords_),
      recordsWritten_(other.recordsWritten_),
      failed_(other.failed_),
      systemError_(other.systemError_) {}

// A journal left without its END (the run ended in the middle) keeps what
// reached it; the batch was flushed, or its bytes never stored.
ChangeJournal::~ChangeJournal() {
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
}

bool ChangeJournal::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            systemError_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Put together in place: a change of every user writes one a record.
void ChangeJournal::record(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                           const std::uint8_t* newBytes, int size) {
    if (failed_) return;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char line[256];
    char* at = line;
    auto put = [&](std::string_view text) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(line + sizeof line - at));
        std::memcpy(at, text.data(), n);
        at += n;
    };
    auto number = [&](long value) { at = std::to_chars(at, line + sizeof line, value).ptr; };
    auto hex = [&](const std::uint8_t* bytes) {
        for (int i = 0; i < size; ++i) {
            *at++ = kDigits[bytes[i] >> 4];
            *at++ = kDigits[bytes[i] & 15];
        }
    };
    size = std::clamp(size, 0, 16);
    put("RECORD ");
    number(record);
    put(" OFFSET ");
    number(offset);
    put(" OLD ");
    hex(oldBytes);
    put(" NEW ");
    hex(newBytes);
    put(" NAME ");
    put(name.substr(0, 80));
    put("\r\n");
    batch_.append(line, static_cast<std::size_t>(at - line));
    ++batchedRecords_;
}

bool ChangeJournal::flush() {
    if (failed_) return false;
    if (batch_.empty()) return true;
    if (!append(batch_)) return false;
    if (::fdatasync(fd_) != 0) {
        failed_ = true;
        systemError_ = errno;
        return false;
    }
    recordsWritten_ += batchedRecords_;
    batchedRecords_ = 0;
    batch_.clear();
    return true;
}

bool ChangeJournal::end(long count) {
    const std::string line = Now(*k_) + " END #" + std::to_string(id_) + " " + std::to_string(count) +
                             (count == 1 ? " record changed" : " records changed") + "\r\n";
    const bool whole = flush() && append(line) && ::fdatasync(fd_) == 0;
    if (!whole && systemError_ == 0) systemError_ = errno;
    ::close(fd_);
    fd_ = -1;
    failed_ = failed_ || !whole;
    return whole;
}

std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf) {
    std::vector<JournalledChange> changes;
    const int fd = OpenJournal(JournalPath(k), O_RDONLY);
    if (fd < 0) return changes;
    std::FILE* in = ::fdopen(fd, "rb");
    if (in == nullptr) {
        ::close(fd);
        return changes;
    }
    JournalledChange* open = nullptr;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    for (ssize_t n; (n = ::getline(&buffer, &capacity, in)) >= 0;) {
        std::string line(buffer, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t dated = DatedStart(line);
        if (dated != std::string::npos && dated > 0) {
            // The piece of a line a kill cut short, with the next line glued on.
            if (open != nullptr) ++open->unreadableLines;
            line.erase(0, dated);
        }
        if (auto id = dated == std::string::npos ? std::nullopt : IdAfter(line, "BEGIN")) {
            JournalledChange c;
            c.id = *id;
            c.begun = line.substr(0, 19);
            c.description = Description(line);
            if (c.description.rfind("undo #", 0) == 0) c.undoes = std::atoi(c.description.c_str() + 6);
            changes.push_back(std::move(c));
            open = &changes.back();
        } else if (auto endId = dated == std::string::npos ? std::nullopt : IdAfter(line, "END")) {
            if (open != nullptr && open->id == *endId) {
                open->closed = true;
                open->count = std::atol(line.c_str() + line.find(" #", 19) + 2 + std::to_string(*endId).size());
            }
            open = nullptr;
        } else if (open != nullptr && line.rfind("RECORD ", 0) == 0) {
            ++open->recordLines;
            if (recordsOf == kAllRecords || recordsOf == open->id) {
                if (auto r = RecordLine(line)) {
                    open->records.push_back(std::move(*r));
                } else {
                    ++open->unreadableLines;
                }
            }
        } else if (open != nullptr && !line.empty()) {
            ++open->unreadableLines;
        }
    }
    std::free(buffer);
    std::fclose(in);
    return changes;
}

std::string JournalNotWritable(Kestrum& k, int err) {
    if (auto problem = JournalProblem(k)) return *problem;
    return std::string(kJournalFile) + " cannot be written in the working folder: " +
           host::DosFailureInWords(host::DosErrorFromErrno(err), err);
}

std::string ChangeSize(const JournalledChange& change) {
    auto records = [](long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); };
    return change.closed ? records(change.count) : "cut short: " + records(change.recordLines) + " written";
}

std::optional<std::string> JournalProblem(Kestrum& k) {
    const std::string path = JournalPath(k);
    const int fd = OpenJournal(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ENODEV) return std::string(kJournalFile) + " is not a regular file";
        if (errno == EISDIR) return std::string(kJournalFile) + " is a folder, not a file";
        return std::string(kJournalFile) + " cannot be read: " + host::DosFailureInWords(host::DosErrorFromErrno(errno), errno);
    }
    // The journal starts with a change (after a line end a kill may have
    // left): anything else is not a journal of this program's.
    char head[64] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    std::string first(head, static_cast<std::size_t>(n));
    first.erase(0, first.find_first_not_of("\r\n"));
    const std::size_t end = first.find_first_of("\r\n");
    if (first.empty() || DatedStart(first.substr(0, end)) != 0 || !IdAfter(first.substr(0, end), "BEGIN")) {
        return std::string(kJournalFile) + " is not a change journal of KESTRUM's (it does not begin with a change)";
    }
    return std::nullopt;
}

std::optional<JournalledChange> LastUndoableChange(Kestrum& k) {
    const std::vector<JournalledChange> changes = ReadJournal(k, kNoRecords);
    std::vector<int> undone;
    for (const auto& c : changes) {
        if (c.undoes && c.closed) undone.push_back(*c.undoes);
    }
    // A change cut short is offered as it is: passing over it to an older
    // one would leave its records as the kill left them.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->undoes) continue;
        if (std::find(undone.begin(), undone.end(), it->id) != undone.end()) continue;
        if (it->description.rfind(kRestoreDescription, 0) == 0) return std::nullopt;
        // Only this change's records are read, in a second pass.
        for (JournalledChange& c : ReadJournal(k, it->id)) {
            if (c.id == it->id) return std::move(c);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestrum::massedit
