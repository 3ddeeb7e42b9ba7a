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
#include <utility>

#include "host/dos_error.h"
#include "host/error_words.h"
#include "lib/clock_stamp.h"
#include "massedit/journal_files.h"
#include "massedit/journal_lines.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

std::string Now(Kestrum& k) { return lib::ClockStamp(k, "%04d-%02d-%02d %02d:%02d:%02d"); }

// Past the journal's size limit, at the start of a change (never inside
// one), the journal becomes KESTRUM.LOG.1, replacing an older one.
void RotateWhenLarge(Kestrum& k) {
    struct stat st {};
    const std::string path = JournalHostPath(k);
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < JournalRotationBytes(k)) return;
    ::rename(path.c_str(), RotatedJournalHostPath(k).c_str());
}

// One more than the highest last number of the journals there are: a
// change's number is never one a rotated or an earlier journal holds.
int NextChangeId(Kestrum& k, int currentFd) {
    int last = LastChangeId(currentFd);
    for (const std::string& other : JournalsToRead(k)) {
        if (other == JournalHostPath(k)) continue;
        const int fd = OpenJournal(other, O_RDONLY);
        if (fd < 0) continue;
        last = std::max(last, LastChangeId(fd));
        ::close(fd);
    }
    return last + 1;
}

}  // namespace

std::optional<ChangeJournal> ChangeJournal::Begin(Kestrum& k, std::string_view description) {
    // Appended, never through a link planted at the name; readable by the
    // sysop alone, as it names users.
    RotateWhenLarge(k);
    const int fd = OpenJournal(JournalHostPath(k), O_RDWR | O_APPEND | O_CREAT);
    if (fd < 0) return std::nullopt;
    const int id = NextChangeId(k, fd);
    std::string line;
    // A kill may have cut the last line short: this change starts on a line
    // of its own.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') line = "\r\n";
    const long long begunAt = static_cast<long long>(size) + static_cast<long long>(line.size());
    line += Now(k) + " BEGIN #" + std::to_string(id) + " " + std::string(description) + "\r\n";
    ChangeJournal journal(k, fd, id);
    journal.begunAt_ = begunAt;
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
      begunAt_(other.begunAt_),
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
    // Written straight into the batch: a line may hold a whole record's
    // bytes twice, and none may be cut (an undo puts back what it holds).
    size = std::clamp(size, 0, static_cast<int>(userbase::kRecordSize));
    auto number = [&](long value) {
        char digits[24];
        batch_.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
    };
    auto hex = [&](const std::uint8_t* bytes) {
        for (int i = 0; i < size; ++i) {
            batch_ += kDigits[bytes[i] >> 4];
            batch_ += kDigits[bytes[i] & 15];
        }
    };
    batch_ += "RECORD ";
    number(record);
    batch_ += " OFFSET ";
    number(offset);
    batch_ += " OLD ";
    hex(oldBytes);
    batch_ += " NEW ";
    hex(newBytes);
    batch_ += " NAME ";
    batch_ += name.substr(0, 80);
    batch_ += "\r\n";
    ++batchedRecords_;
}

void ChangeJournal::sizes(long long before, long long after) {
    if (failed_) return;
    batch_ += "SIZE OLD " + std::to_string(before) + " NEW " + std::to_string(after) + "\r\n";
}

void ChangeJournal::fileWritten(std::string_view name, long long size, std::uint64_t hash, std::string_view copy) {
    if (failed_) return;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    batch_ += "FILE " + std::string(name) + " SIZE " + std::to_string(size) + " XXH3 " + hex + " COPY " +
              std::string(copy) + "\r\n";
}

void ChangeJournal::skipped(long record, std::string_view why, std::string_view name) {
    if (failed_) return;
    batch_ += "SKIPPED " + std::to_string(record) + " " + std::string(why) + " NAME " + std::string(name) + "\r\n";
}

void ChangeJournal::recordsMoved(long first, long last, long to) {
    if (failed_) return;
    batch_ += "MAP OLD " + std::to_string(first) + "-" + std::to_string(last) + " NEW " + std::to_string(to) + "\r\n";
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

bool ChangeJournal::end(long count, long leftAlone) {
    const bool flushed = flush();
    const long lines = recordsWritten_;
    const std::string line = Now(*k_) + " END #" + std::to_string(id_) + " " + std::to_string(count) +
                             (count == 1 ? " record changed" : " records changed") +
                             (leftAlone > 0 ? ", " + std::to_string(leftAlone) + " left alone" : "") + " (BEGIN at " +
                             std::to_string(begunAt_) + ", " + std::to_string(lines) + (lines == 1 ? " line)" : " lines)") +
                             "\r\n";
    const bool whole = flushed && append(line) && ::fdatasync(fd_) == 0;
    if (!whole && systemError_ == 0) systemError_ = errno;
    ::close(fd_);
    fd_ = -1;
    failed_ = failed_ || !whole;
    return whole;
}

std::string JournalNotWritable(Kestrum& k, int err) {
    if (auto problem = JournalProblem(k)) return *problem;
    return std::string(kJournalFile) + " cannot be written in " + StateFolder(k) + ": " +
           host::DosFailureInWords(host::DosErrorFromErrno(err), err);
}

std::string ChangeSize(const JournalledChange& change) {
    auto records = [](long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); };
    return change.closed ? records(change.count) : "cut short: " + records(change.recordLines) + " written";
}

}  // namespace kestrum::massedit
