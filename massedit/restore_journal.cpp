/*
 * Compares two versions of the user file record by record and journals the spans that differ, and
 * uses such a journal to undo a restore. JournalDifferences serves both directions: from the user
 * file to the copy about to replace it, and from the user file to the rebuilt old file during an
 * undo. In both, journalling comes before the user file is written, because the old bytes can only
 * be read until then. The undo works on a file beside the user file, so a failure while it is
 * being built leaves the user file alone.
 */
#include "massedit/restore_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/descriptor.h"
#include "host/dos_error.h"
#include "lib/copy_file.h"
#include "lib/fatal.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

using Record = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)>;

// Record `index` of the file; bytes past its end read as zero. False on a
// read error.
bool ReadRecord(int fd, long index, Record& into) {
    // Zeros first, so a short or missing record compares as if padded, and a record present in
    // only one of the files can still be compared.
    into.fill(0);
    std::size_t have = 0;
    const off_t at = static_cast<off_t>(index) * userbase::kRecordSize;
    while (have < into.size()) {
        // pread may return less than asked, so the loop goes on from what it has. It also leaves
        // the descriptor's position where it was.
        const ssize_t n = ::pread(fd, into.data() + have, into.size() - have, at + static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    return true;
}

// The name the record holds, as a journal line gives it.
std::string NameIn(const Record& record) {
    const int name = userbase::UserRecord::name;
    // The name is stored as a length byte followed by its characters. The length is capped at 35,
    // so a damaged byte of 200 reads 35 characters and not whatever follows the name.
    const int length = std::min<int>(record[static_cast<std::size_t>(name)], 35);
    std::string text;
    for (int i = 1; i <= length; ++i) {
        const std::uint8_t c = record[static_cast<std::size_t>(name + i)];
        // Control characters become '?', so a line break inside a name cannot split a journal
        // line.
        text += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    }
    return text;
}

long RecordsIn(long long size) {
    // Rounds up, so a part record at the end is compared too: two full records and one byte count
    // as 3, an empty file as 0.
    return static_cast<long>((size + userbase::kRecordSize - 1) / userbase::kRecordSize);
}

long long SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

[[noreturn]] void StopUnread(Kestrum& k, int err) {
    lib::FileFailure failure;
    failure.operation = "Stopped before the restore: reading";
    failure.name = k.ra.usersBbs();
    failure.hostPath = k.con.hostPath(failure.name);
    failure.systemError = err;
    lib::Fatal(k, host::DosErrorFromErrno(err), failure);
}

// Journals every record in which `before` and `after` differ. False,
// with nothing journalled, when their lengths cannot be had; a read that
// fails among the lines stops the run before anything is copied.
bool JournalDifferences(Kestrum& k, UserFileChange& change, int beforeFd, int afterFd) {
    const long long before = SizeOf(beforeFd);
    const long long after = SizeOf(afterFd);
    if (before < 0 || after < 0) return false;
    // The length first: a restore cut short among its lines is still one
    // an undo can go past.
    change.journalSizes(before, after);
    Record was{};
    Record now{};
    // The longer file sets the range: records that the restore drops are journalled with their old
    // bytes, and those it adds with zeros as the old ones.
    const long records = std::max(RecordsIn(before), RecordsIn(after));
    for (long i = 0; i < records; ++i) {
        k.safePoint();
        // errno is still that of the failed pread, as ReadRecord returns at once on an error.
        if (!ReadRecord(beforeFd, i, was) || !ReadRecord(afterFd, i, now)) StopUnread(k, errno);
        const auto first = std::mismatch(was.begin(), was.end(), now.begin());
        if (first.first == was.end()) continue;
        // The search from the back finds the last differing byte. If bytes 10 to 14 hold the first
        // and last differences, from is 10 and to is 15, one past the end, and 5 bytes are
        // journalled, equal ones between them included.
        const auto last = std::mismatch(was.rbegin(), was.rend(), now.rbegin());
        const int from = static_cast<int>(first.first - was.begin());
        const int to = static_cast<int>(was.rend() - last.first);
        // The name is taken from the new file when the record starts inside it, otherwise from the
        // old one, since past the end of the new file there are only zeros.
        const bool stillThere = static_cast<long long>(i) * userbase::kRecordSize < after;
        change.journalRecord(i, NameIn(stillThere ? now : was), userbase::RecordOffset(i, from), was.data() + from,
                             now.data() + from, to - from);
    }
    change.journalWhole();
    return true;
}

}  // namespace

bool JournalRestore(Kestrum& k, UserFileChange& change, int sourceFd, const std::string& userFileHostPath) {
    if (sourceFd < 0) return false;
    // Opened without blocking, so that a pipe under this name cannot hold up the run before the
    // file type is tested.
    const host::Descriptor userFile(::open(userFileHostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // Only a regular file is read: the copy says what else is there.
    if (userFile.get() < 0 || ::fstat(userFile.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return JournalDifferences(k, change, userFile.get(), sourceFd);
}

bool RestoreWithRecords(const JournalledChange& change) { return change.sizeBefore.has_value(); }

// The change must carry both lengths, as they are dereferenced without a check; RestoreWithRecords
// tells whether the length before is there.
UndoOutcome PutBackRestore(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    const std::string userFile = k.con.hostPath(k.ra.usersBbs());
    std::error_code ec;
    const auto size = std::filesystem::file_size(userFile, ec);
    if (ec || static_cast<long long>(size) != *change.sizeAfter) {
        outcome.refused = k.ra.usersBbs() + " is " + (ec ? "not readable" : std::to_string(size) + " bytes") +
                          ", not the " + std::to_string(*change.sizeAfter) +
                          " bytes the restore left: users were added or removed since, and putting the old file "
                          "back would lose them. " + k.ra.usersBbs() + " has not been touched";
        return outcome;
    }
    // The old file is made beside the user file, then restored like any copy.
    const std::string putBack = userFile + ".UND";
    {
        const lib::CopyOutcome copied =
            lib::CopyToNewHostFile({userFile, k.ra.usersBbs()}, {putBack, k.ra.usersBbs() + ".UND"});
        if (!copied.ok) {
            outcome.refused = "the user file could not be copied to put the old bytes back (" + copied.inWords() +
                              "). " + k.ra.usersBbs() + " has not been touched";
            std::filesystem::remove(putBack, ec);
            return outcome;
        }
    }
    const host::Descriptor work(::open(putBack.c_str(), O_RDWR | O_CLOEXEC));
    bool ok = work.get() >= 0;
    // Last line first, so that if spans overlapped, the oldest bytes would be the ones left
    // standing.
    for (auto it = change.records.rbegin(); ok && it != change.records.rend(); ++it) {
        k.safePoint();
        const JournalledRecord& r = *it;
        // Starts as zeros of the span's length, so bytes that pread does not fill count as zeros.
        std::vector<std::uint8_t> now(r.newBytes.size(), 0);
        const ssize_t got = ::pread(work.get(), now.data(), now.size(), static_cast<off_t>(r.offset));
        ok = got >= 0;
        if (!ok) break;
        // Past the end the file reads as zeros, as the restore journalled it.
        if (now == r.oldBytes) {
            ++outcome.neverWritten;
        } else if (now != r.newBytes) {
            ++outcome.leftAlone;
        } else {
            // Writing past the end is expected: if the restore cut ten records to eight, the last
            // two read as zeros here, match the new bytes and are written back, lengthening the
            // file.
            ok = ::pwrite(work.get(), r.oldBytes.data(), r.oldBytes.size(), static_cast<off_t>(r.offset)) ==
                 static_cast<ssize_t>(r.oldBytes.size());
            ++outcome.putBack;
        }
    }
    // Sets the exact old length, cutting records the restore added or a padded last record, and
    // extending with zeros where old records of zeros made no journal line.
    ok = ok && ::ftruncate(work.get(), static_cast<off_t>(*change.sizeBefore)) == 0 && ::fsync(work.get()) == 0;
    if (!ok) {
        // The counts gathered so far are dropped, because nothing of them has reached the user
        // file.
        outcome = UndoOutcome{};
        outcome.refused = "the old bytes could not be put together beside the user file (" + putBack + ": " +
                          std::string(std::strerror(errno)) + "). " + k.ra.usersBbs() + " has not been touched";
        std::filesystem::remove(putBack, ec);
        return outcome;
    }
    const host::Descriptor current(::open(userFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The user file is the "before" and the rebuilt file the "after", so the undo is journalled as
    // a restore in its own right. work must stay open until this is done.
    if (current.get() < 0 || !JournalDifferences(k, undo, current.get(), work.get())) {
        outcome = UndoOutcome{};
        outcome.refused = "the user file could not be read to journal the undo. " + k.ra.usersBbs() +
                          " has not been touched";
        std::filesystem::remove(putBack, ec);
        return outcome;
    }
    const lib::CopyOutcome restored = lib::CopyIntoFile(k, putBack, k.ra.usersBbs());
    // Removed before the result is looked at, since the fatal branch below would otherwise leave
    // the file lying there.
    std::filesystem::remove(putBack, ec);
    if (!restored.ok && !restored.targetTouched) {
        outcome = UndoOutcome{};
        outcome.refused = "the old bytes could not be written back (" + restored.inWords() + "). " +
                          k.ra.usersBbs() + " has not been touched";
    } else if (!restored.ok) {
        lib::Fatal(k, static_cast<lib::FileError>(host::DosErrorFromErrno(restored.error)),
                   lib::FileFailure{"Undoing the restore into", k.ra.usersBbs(), userFile, restored.error});
    }
    return outcome;
}

}  // namespace kestrum::massedit
