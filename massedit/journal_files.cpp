/*
 * Settles which journal files there are, in what order they are read, and how large one may grow
 * before it is rotated.
 */
#include "massedit/journal_files.h"

#include <sys/stat.h>

#include <string_view>

#include "host/environment.h"
#include "massedit/change_journal.h"

namespace kestrum::massedit {

namespace {

// Compares device and inode after following links, so two paths to one file match; false when
// either cannot be reached.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string JournalHostPath(Kestrum& k) { return StateFolder(k) + "/" + kJournalFile; }

std::string RotatedJournalHostPath(Kestrum& k) { return JournalHostPath(k) + ".1"; }

std::vector<std::string> JournalsToRead(Kestrum& k) {
    std::vector<std::string> journals;
    const std::string current = JournalHostPath(k);
    const std::string earlier = k.con.hostPath(kJournalFile);
    // Without this check, a run started in the state folder would read the same journal twice.
    if (Exists(earlier) && !SameFile(earlier, current) && earlier != current) journals.push_back(earlier);
    if (Exists(RotatedJournalHostPath(k))) journals.push_back(RotatedJournalHostPath(k));
    if (Exists(current)) journals.push_back(current);
    return journals;
}

long long JournalRotationBytes(Kestrum& k) {
    const auto text = k.env(kJournalSizeVariable);
    // The upper limit of 1048576 also keeps the shift below in range: 2 gives 2097152 bytes, the
    // limit 2 to the power of 40.
    const auto mebibytes = text ? host::WholeNumberUpTo(*text, 1L << 20) : std::nullopt;
    if (!mebibytes || *mebibytes < 1) return kDefaultJournalBytes;
    return static_cast<long long>(*mebibytes) << 20;
}

}  // namespace kestrum::massedit
