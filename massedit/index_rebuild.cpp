#include "massedit/index_rebuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/descriptor.h"
#include "host/error_words.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

using Record = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)>;
using Entry = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kIndexEntrySize)>;

constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

std::uint64_t Fnv(std::uint64_t hash, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

bool ReadWhole(int fd, std::uint8_t* into, std::size_t n, off_t at) {
    std::size_t have = 0;
    while (have < n) {
        const ssize_t got = ::pread(fd, into + have, n - have, at + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteWhole(int fd, const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string IndexHost(Kestrum& k) { return k.con.hostPath(k.ra.userBase + kIndexFile); }

void SyncFolderOf(const std::string& path) {
    const host::Descriptor folder(::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

std::uint64_t FileHash(const std::string& hostPath, long long& size, bool& readable) {
    size = 0;
    const host::Descriptor fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    readable = fd.get() >= 0;
    if (!readable) return 0;
    std::uint64_t hash = kFnvStart;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            readable = false;
            return 0;
        }
        if (got == 0) break;
        hash = Fnv(hash, buffer.data(), static_cast<std::size_t>(got));
        size += got;
    }
    return hash;
}

IndexPlan PlanIndexRebuild(Kestrum& k) {
    IndexPlan plan;
    const std::string usersHost = k.con.hostPath(k.ra.usersBbs());
    const host::Descriptor users(::open(usersHost.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat us {};
    if (users.get() < 0 || ::fstat(users.get(), &us) != 0) {
        plan.problem = k.ra.usersBbs() + " cannot be read: " + host::ErrnoInWords(errno);
        return plan;
    }
    plan.users = static_cast<long>(us.st_size / userbase::kRecordSize);
    const std::string indexHost = IndexHost(k);
    struct stat is {};
    if (::lstat(indexHost.c_str(), &is) == 0) {
        if (!S_ISREG(is.st_mode)) {
            plan.problem = k.ra.userBase + kIndexFile + " is not a regular file (" + indexHost + ")";
            return plan;
        }
        if (is.st_nlink > 1) {
            plan.problem = k.ra.userBase + kIndexFile + " has other names (hard links), which a new file put in its "
                           "place would cut off";
            return plan;
        }
        plan.exists = true;
    }
    const host::Descriptor index(plan.exists ? ::open(indexHost.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1);
    plan.entries = plan.exists ? static_cast<long>(is.st_size / userbase::kIndexEntrySize) : 0;
    long asciiVotes = 0;
    long cp437Votes = 0;
    long asciiMismatched = 0;
    long cp437Mismatched = 0;
    Record record{};
    Entry stored{};
    for (long i = 0; i < plan.users; ++i) {
        k.safePoint();
        if (!ReadWhole(users.get(), record.data(), record.size(), static_cast<off_t>(i) * userbase::kRecordSize)) {
            plan.problem = k.ra.usersBbs() + " could not be read: " + host::ErrnoInWords(errno ? errno : EIO);
            return plan;
        }
        const userbase::IndexEntry ascii = userbase::IndexEntryOf(record, userbase::IndexCasing::Ascii);
        const userbase::IndexEntry cp437 = userbase::IndexEntryOf(record, userbase::IndexCasing::Cp437);
        std::optional<userbase::IndexEntry> now;
        if (i < plan.entries &&
            ReadWhole(index.get(), stored.data(), stored.size(), static_cast<off_t>(i) * userbase::kIndexEntrySize)) {
            now = userbase::DecodeIndexEntry(stored);
        }
        if (!(ascii == cp437) && now) {
            asciiVotes += *now == ascii ? 1 : 0;
            cp437Votes += *now == cp437 ? 1 : 0;
        }
        asciiMismatched += now && *now == ascii ? 0 : 1;
        cp437Mismatched += now && *now == cp437 ? 0 : 1;
    }
    plan.casing = cp437Votes > asciiVotes ? userbase::IndexCasing::Cp437 : userbase::IndexCasing::Ascii;
    const long extra = std::max(0L, plan.entries - plan.users);
    plan.mismatched = (plan.casing == userbase::IndexCasing::Cp437 ? cp437Mismatched : asciiMismatched) + extra;
    return plan;
}

IndexRebuilt RebuildIndex(Kestrum& k, UserFileChange& session, const IndexPlan& plan) {
    IndexRebuilt done;
    const std::string indexName = k.ra.userBase + kIndexFile;
    const std::string indexHost = IndexHost(k);
    // Without a copy of the old index there would be no way back.
    const lib::KeptBackups keep = lib::KeptBackupCount(k);
    if (!keep.problem.empty()) {
        done.refused = keep.problem;
        return done;
    }
    if (keep.count == 0) {
        done.refused = "KESTRUM_KEEP_BACKUPS=0 keeps no dated copy of the old index, and a rebuild without one could "
                       "not be undone";
        return done;
    }
    done.copy = "-";
    if (plan.exists) {
        const lib::DatedCopyOutcome copy = lib::KeepDatedCopyOf(k, indexHost, indexName, "USERSIDX-");
        if (copy.result != lib::DatedCopyOutcome::Result::Kept) {
            done.refused = "the old index could not be kept in the dated backups: " + copy.problem;
            return done;
        }
        done.copy = copy.name;
    }
    const std::string fresh = indexHost + ".NEW";
    ::unlink(fresh.c_str());
    struct stat old {};
    const bool hadOld = ::stat(indexHost.c_str(), &old) == 0;
    const host::Descriptor out(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hadOld ? old.st_mode & 07777 : 0644));
    const host::Descriptor users(::open(k.con.hostPath(k.ra.usersBbs()).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    bool ok = out.get() >= 0 && users.get() >= 0;
    if (ok && hadOld) {
        (void)::fchown(out.get(), old.st_uid, old.st_gid);
        ::fchmod(out.get(), old.st_mode & 07777);
    }
    std::uint64_t hash = kFnvStart;
    Record record{};
    Entry entry{};
    for (long i = 0; ok && i < plan.users; ++i) {
        k.safePoint();
        ok = ReadWhole(users.get(), record.data(), record.size(), static_cast<off_t>(i) * userbase::kRecordSize);
        if (!ok) break;
        userbase::EncodeIndexEntry(userbase::IndexEntryOf(record, plan.casing), entry);
        hash = Fnv(hash, entry.data(), entry.size());
        ok = WriteWhole(out.get(), entry.data(), entry.size());
        done.size += static_cast<long long>(entry.size());
    }
    ok = ok && ::fsync(out.get()) == 0;
    if (!ok) {
        done.refused = "the new index could not be written beside the old (" + fresh + "): " +
                       host::ErrnoInWords(errno ? errno : EIO);
        ::unlink(fresh.c_str());
        return done;
    }
    // The journal holds what the new file is before it takes the old one's place.
    session.journalFile(kIndexFile, done.size, hash, done.copy);
    session.journalWhole();
    if (::rename(fresh.c_str(), indexHost.c_str()) != 0) {
        done.refused = "the new index could not be put in place of the old: " + host::ErrnoInWords(errno);
        ::unlink(fresh.c_str());
        return done;
    }
    SyncFolderOf(indexHost);
    return done;
}

UndoOutcome PutBackIndex(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    const JournalledChange::FileWritten& file = change.files.front();
    const std::string indexName = k.ra.userBase + kIndexFile;
    const std::string indexHost = IndexHost(k);
    long long size = 0;
    bool readable = false;
    const std::uint64_t hash = FileHash(indexHost, size, readable);
    if (!readable || size != file.size || hash != file.hash) {
        outcome.refused = indexName + " is no longer what the rebuild wrote (" +
                          (readable ? std::to_string(size) + " bytes" : "it cannot be read") +
                          "): putting the old index back would undo a later change of it. " + indexName +
                          " has not been touched";
        return outcome;
    }
    if (file.copy == "-") {
        // There was no index before the rebuild.
        undo.journalFile(kIndexFile, 0, kFnvStart, "-");
        undo.journalWhole();
        if (::unlink(indexHost.c_str()) != 0) {
            outcome.refused = indexName + " could not be removed: " + host::ErrnoInWords(errno);
            return outcome;
        }
        outcome.putBack = 1;
        return outcome;
    }
    const std::string copyHost = lib::BackupFolderHostPath(k) + "/" + file.copy;
    const std::string fresh = indexHost + ".NEW";
    ::unlink(fresh.c_str());
    const lib::CopyOutcome copied = lib::CopyToNewHostFile({copyHost, file.copy}, {fresh, indexName + ".NEW"});
    if (!copied.ok) {
        outcome.refused = "the old index could not be taken from the dated backups (" + copied.inWords() + "). " +
                          indexName + " has not been touched";
        ::unlink(fresh.c_str());
        return outcome;
    }
    long long oldSize = 0;
    bool oldReadable = false;
    const std::uint64_t oldHash = FileHash(fresh, oldSize, oldReadable);
    undo.journalFile(kIndexFile, oldSize, oldHash, "-");
    undo.journalWhole();
    if (::rename(fresh.c_str(), indexHost.c_str()) != 0) {
        outcome.refused = "the old index could not be put back: " + host::ErrnoInWords(errno);
        ::unlink(fresh.c_str());
        return outcome;
    }
    SyncFolderOf(indexHost);
    outcome.putBack = 1;
    return outcome;
}

}  // namespace kestrum::massedit
