#include "lib/dated_backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "host/environment.h"
#include "host/error_words.h"
#include "lib/clock_stamp.h"
#include "lib/copy_file.h"
#include "lib/state_folder.h"

namespace kestrum::lib {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "USERS-";
constexpr std::string_view kSuffix = ".BBS";
// USERS-20261222-081530.BBS: the stamp sorts as the time does.
constexpr std::size_t kStampLength = 15;

// Whole, so the names listed stay good whatever the current directory.
std::string Whole(const std::string& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored).lexically_normal().string();
}

// Where an earlier version kept the dated copies: only read from now on.
std::string EarlierFolderPath(Kestrum& k) { return Whole(k.con.hostPath(kBackupFolder)); }

// One folder under two names (a link on the way, a state folder that is
// the working folder) is listed once.
bool SameFolder(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// "USERS-20261222-081530.BBS" or with a "-2" after the stamp when two starts
// fell in one second; anything else in the folder is not one of ours.
bool IsDatedName(const std::string& name) {
    if (name.size() < kPrefix.size() + kStampLength + kSuffix.size()) return false;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
    return !StampShown(std::string_view(name).substr(kPrefix.size(), kStampLength)).empty();
}

std::string ShownAs(const std::string& name) {
    return StampShown(std::string_view(name).substr(kPrefix.size(), kStampLength));
}


// Whether bytes [from, to) of two open files are the same, read in blocks
// that start on a page (the kernel copies into those several times faster).
// Gives up early once `differ` is raised, and raises it on a difference.
void CompareRange(int fa, int fb, off_t from, off_t to, std::atomic<bool>& differ) {
    constexpr std::size_t kBlock = 1 << 18;
    const SlotBuffer blocks(new (std::align_val_t{kBufferAlignment}, std::nothrow) std::uint8_t[2 * kBlock]);
    if (blocks == nullptr) {
        differ = true;
        return;
    }
    std::uint8_t* const x = blocks.get();
    std::uint8_t* const y = x + kBlock;
    for (off_t at = from; at < to && !differ.load(std::memory_order_relaxed);) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(to - at, static_cast<off_t>(kBlock)));
        const ssize_t n = ::pread(fa, x, want, at);
        const ssize_t m = n > 0 ? ::pread(fb, y, static_cast<std::size_t>(n), at) : -1;
        if (n <= 0 || m != n || std::memcmp(x, y, static_cast<std::size_t>(n)) != 0) {
            differ = true;
            return;
        }
        at += n;
    }
}

// At every start after the first this compares two copies of the whole
// user file, in blocks so as not to take the memory of either. A large one
// is compared in a few parts at once: on one thread the comparison alone
// would add half again to the start-up backup of 65,535 users.
bool SameBytes(const std::string& a, const std::string& b) {
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sa {}, sb {};
    const bool comparable = fa >= 0 && fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 &&
                            S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    std::atomic<bool> differ{!comparable};
    if (comparable) {
        constexpr off_t kPartAtLeast = 8 << 20;
        constexpr off_t kMostParts = 4;
        const off_t size = sa.st_size;
        const off_t parts = std::clamp<off_t>(
            std::min<off_t>(size / kPartAtLeast, std::max(1u, std::thread::hardware_concurrency())), 1, kMostParts);
        constexpr off_t kPage = kBufferAlignment;
        const off_t per = (size / parts + kPage - 1) / kPage * kPage;
        auto part = [&](off_t i) { CompareRange(fa, fb, std::min(size, i * per), std::min(size, (i + 1) * per), differ); };
        std::vector<std::thread> helpers;
        off_t started = 1;
        for (; started < parts; ++started) {
            try {
                helpers.emplace_back(part, started);
            } catch (const std::system_error&) {
                break;  // the parts left run here
            }
        }
        for (off_t i = started; i < parts; ++i) part(i);
        part(0);
        for (std::thread& helper : helpers) helper.join();
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return !differ;
}

// The folder as a real folder of its own: a link or a file at its name is
// not followed or replaced. Nothing when it is there; else what stands in
// the way.
std::optional<std::string> EnsureFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        if (S_ISLNK(st.st_mode)) return folder + " is a symbolic link, which is never followed";
        return folder + " is a file, not a folder";
    }
    if (errno != ENOENT) return "reading " + folder + " failed: " + host::ErrnoInWords(errno);
    if (::mkdir(folder.c_str(), 0700) != 0) return "making the folder " + folder + " failed: " + host::ErrnoInWords(errno);
    return std::nullopt;
}

// A value as the words about it show it: in quotes, control characters as
// '?', a long one cut.
std::string Shown(const std::string& value) {
    if (value.empty()) return "empty";
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (const char c : value.substr(0, kLongest)) shown += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    return "\"" + shown + (value.size() > kLongest ? "...\"" : "\"");
}

std::string FreeName(const std::string& folder, const std::string& stamp, std::string_view prefix = kPrefix) {
    for (int n = 1;; ++n) {
        const std::string name =
            std::string(prefix) + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(kSuffix);
        struct stat st {};
        if (::lstat((folder + "/" + name).c_str(), &st) != 0) return name;
    }
}

// Where an earlier version noted the user file's stamp at the newest copy;
// the stamp proves nothing, so the note is only cleared away.
constexpr const char* kStaleNote = ".last-copied";

// A dated copy found, sorted by stamp, then by the count of starts within
// that second.
struct Found {
    std::string stamp;
    int second = 1;
    DatedBackup backup;
};

void AddFoundIn(const std::string& folder, std::vector<Found>& found) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsDatedName(name) || entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
        Found f{name.substr(kPrefix.size(), kStampLength), 1, DatedBackup{entry.path().string(), ShownAs(name)}};
        const std::size_t tail = kPrefix.size() + kStampLength;
        if (name[tail] == '-') f.second = std::atoi(name.c_str() + tail + 1);
        found.push_back(std::move(f));
    }
}

// Newest first; stable, so of one stamp the folder added first comes first.
std::vector<DatedBackup> NewestFirst(std::vector<Found> found) {
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.second > b.second;
    });
    std::vector<DatedBackup> backups;
    for (Found& f : found) backups.push_back(std::move(f.backup));
    return backups;
}

std::vector<DatedBackup> ListIn(const std::string& folder) {
    std::vector<Found> found;
    AddFoundIn(folder, found);
    return NewestFirst(std::move(found));
}

// Only the folder the copies now go to: what an earlier version kept
// elsewhere is the sysop's to remove.
void LetTheOldestGo(const std::string& folder, int keep) {
    const std::vector<DatedBackup> kept = ListIn(folder);
    for (std::size_t i = static_cast<std::size_t>(keep); i < kept.size(); ++i) ::unlink(kept[i].hostPath.c_str());
}

}  // namespace

std::string BackupStamp(Kestrum& k) { return ClockStamp(k, "%04d%02d%02d-%02d%02d%02d"); }

std::string StampShown(std::string_view stamp) {
    if (stamp.size() != kStampLength) return "";
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (i == 8 ? stamp[i] != '-' : !digit) return "";
    }
    const std::string s(stamp);
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) + ":" +
           s.substr(11, 2) + ":" + s.substr(13, 2);
}

KeptBackups KeptBackupCount(Kestrum& k) {
    const auto value = k.env("KESTRUM_KEEP_BACKUPS");
    if (!value) return {};
    const auto count = host::WholeNumberUpTo(*value, kMostKeptBackups);
    if (!count) {
        return {kDefaultKeptBackups, "KESTRUM_KEEP_BACKUPS is " + Shown(*value) + ", not a whole number from 0 to " +
                                         std::to_string(kMostKeptBackups) + " of dated copies to keep"};
    }
    return {static_cast<int>(*count), ""};
}

std::string BackupFolderHostPath(Kestrum& k) { return Whole(StateFolder(k) + "/" + kBackupFolder); }

std::vector<DatedBackup> ListDatedBackups(Kestrum& k) {
    const std::string folder = BackupFolderHostPath(k);
    const std::string earlier = EarlierFolderPath(k);
    std::vector<Found> found;
    AddFoundIn(folder, found);
    if (!SameFolder(folder, earlier)) AddFoundIn(earlier, found);
    return NewestFirst(std::move(found));
}

DatedCopyOutcome KeepDatedBackup(Kestrum& k, const std::string& freshBackup) {
    using Result = DatedCopyOutcome::Result;
    const KeptBackups keep = KeptBackupCount(k);
    if (!keep.problem.empty()) return {Result::Refused, "", keep.problem};
    if (keep.count == 0) return {Result::NoneKept, "", ""};
    const std::string folder = BackupFolderHostPath(k);
    if (const auto problem = EnsureFolder(folder)) {
        k.backend.trace(std::string("BACKUP ") + kBackupFolder + " failed");
        return {Result::Failed, "", *problem};
    }
    ::unlink((folder + "/" + kStaleNote).c_str());
    std::error_code ignored;
    const std::string fresh = fs::absolute(k.paths.map(freshBackup).hostPath, ignored).string();
    // Only the bytes can say "the same": equal size and times do not mean
    // unwritten (a store through a shared mapping moves no time on tmpfs,
    // and a program may set the times back), nor do new times mean changed.
    const std::vector<DatedBackup> kept = ListIn(folder);
    if (!kept.empty() && SameBytes(kept.front().hostPath, fresh)) {
        const std::string name = fs::path(kept.front().hostPath).filename().string();
        k.backend.trace("BACKUP " + name + " same");
        LetTheOldestGo(folder, keep.count);
        return {Result::Same, name, ""};
    }
    const std::string name = FreeName(folder, BackupStamp(k));
    const std::string target = folder + "/" + name;
    const CopyOutcome copy =
        CopyToNewHostFile({fresh, freshBackup}, {target, std::string(kBackupFolder) + "\\" + name});
    k.backend.trace("BACKUP " + name + (copy.ok ? " ok" : " failed"));
    if (!copy.ok) {
        return {Result::Failed, "", copy.inWords() + " (= " + (copy.path == freshBackup ? fresh : target) + ")"};
    }
    LetTheOldestGo(folder, keep.count);
    return {Result::Kept, name, ""};
}

DatedCopyOutcome KeepDatedCopyOf(Kestrum& k, const std::string& hostPath, const std::string& shownAs,
                                 const std::string& prefix) {
    using Result = DatedCopyOutcome::Result;
    const KeptBackups keep = KeptBackupCount(k);
    if (!keep.problem.empty()) return {Result::Refused, "", keep.problem};
    if (keep.count == 0) return {Result::NoneKept, "", ""};
    const std::string folder = BackupFolderHostPath(k);
    if (const auto problem = EnsureFolder(folder)) return {Result::Failed, "", *problem};
    const std::string name = FreeName(folder, BackupStamp(k), prefix);
    const std::string target = folder + "/" + name;
    const CopyOutcome copy = CopyToNewHostFile({hostPath, shownAs}, {target, std::string(kBackupFolder) + "\\" + name});
    if (!copy.ok) return {Result::Failed, "", copy.inWords() + " (= " + (copy.path == shownAs ? hostPath : target) + ")"};
    return {Result::Kept, name, ""};
}

}  // namespace kestrum::lib
