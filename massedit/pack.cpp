#include "massedit/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "host/descriptor.h"
#include "host/dos_error.h"
#include "host/error_words.h"
#include "lib/clock_stamp.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "lib/fatal.h"
#include "massedit/index_rebuild.h"
#include "userbase/user_index.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace fs = std::filesystem;
using Kind = PackFile::Kind;

constexpr int kPointer = userbase::RecordLayout::extensionRecord.offset;

std::uint32_t Le32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
void PutLe32(std::uint32_t v, std::uint8_t* b) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool ReadAt(int fd, std::uint8_t* into, std::size_t n, off_t at) {
    std::size_t have = 0;
    while (have < n) {
        const ssize_t got = ::pread(fd, into + have, n - have, at + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// A new file beside an old one, its bytes hashed as they are written.
class NewFile {
public:
    NewFile(const std::string& oldPath) : path_(oldPath + ".NEW") {
        ::unlink(path_.c_str());
        struct stat old {};
        const bool had = ::stat(oldPath.c_str(), &old) == 0;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, had ? old.st_mode & 07777 : 0644);
        if (fd_ >= 0 && had) {
            (void)::fchown(fd_, old.st_uid, old.st_gid);
            ::fchmod(fd_, old.st_mode & 07777);
        }
        ok_ = fd_ >= 0;
    }
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    void write(const std::uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
        size_ += static_cast<long long>(n);
        while (ok_ && n > 0) {
            const ssize_t w = ::write(fd_, bytes, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok_ = false;
                break;
            }
            bytes += w;
            n -= static_cast<std::size_t>(w);
        }
    }
    bool finish() {
        ok_ = ok_ && ::fsync(fd_) == 0 && ::close(fd_) == 0;
        fd_ = -1;
        return ok_;
    }
    const std::string& path() const { return path_; }
    long long size() const { return size_; }
    std::uint64_t hash() const { return hash_; }

private:
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
    long long size_ = 0;
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Which extension records the pack keeps, and their new numbers: a record
// only users who go point at is dropped; record 0 (no record) never moves.
std::vector<long> ExtensionNumbers(int usersFd, const PackPlan& plan, long long records, bool& read) {
    std::vector<int> keptRefs(static_cast<std::size_t>(records), 0);
    std::vector<int> goneRefs(static_cast<std::size_t>(records), 0);
    std::array<std::uint8_t, 4> pointer{};
    read = true;
    for (long i = 0; i < plan.users; ++i) {
        if (!ReadAt(usersFd, pointer.data(), 4, static_cast<off_t>(i) * userbase::kRecordSize + kPointer)) read = false;
        const std::uint32_t p = Le32(pointer.data());
        if (p == 0 || p >= records) continue;
        (plan.newNumber[static_cast<std::size_t>(i)] < 0 ? goneRefs : keptRefs)[p] += 1;
    }
    std::vector<long> numbers(static_cast<std::size_t>(records), -1);
    long next = 0;
    for (long long r = 0; r < records; ++r) {
        const auto at = static_cast<std::size_t>(r);
        if (r != 0 && goneRefs[at] > 0 && keptRefs[at] == 0) continue;
        numbers[at] = next++;
    }
    return numbers;
}

// The new file's bytes from the old one.
bool Write(const PackFile& f, int old, NewFile& out, const PackPlan& plan, const std::vector<long>& extensions) {
    std::vector<std::uint8_t> chunk;
    const auto kept = [&](long i) { return plan.newNumber[static_cast<std::size_t>(i)] >= 0; };
    switch (f.kind) {
        case Kind::Users:
            chunk.resize(static_cast<std::size_t>(userbase::kRecordSize));
            for (long i = 0; i < plan.users; ++i) {
                if (!kept(i)) continue;
                if (!ReadAt(old, chunk.data(), chunk.size(), static_cast<off_t>(i) * userbase::kRecordSize)) return false;
                const std::uint32_t p = Le32(chunk.data() + kPointer);
                if (p != 0 && p < extensions.size()) {
                    PutLe32(static_cast<std::uint32_t>(extensions[p]), chunk.data() + kPointer);
                }
                out.write(chunk.data(), chunk.size());
            }
            return true;
        case Kind::Index:
        case Kind::LastRead:
        case Kind::Squish: {
            const long width = f.kind == Kind::Index      ? userbase::kIndexEntrySize
                               : f.kind == Kind::LastRead ? userbase::kLastReadSize
                                                          : 4;
            const long entries = static_cast<long>(f.size / width);
            chunk.resize(static_cast<std::size_t>(width));
            for (long i = 0; i < std::min(plan.users, entries); ++i) {
                if (!kept(i)) continue;
                if (!ReadAt(old, chunk.data(), chunk.size(), static_cast<off_t>(i) * width)) return false;
                out.write(chunk.data(), chunk.size());
            }
            return true;
        }
        case Kind::Extensions:
            chunk.resize(static_cast<std::size_t>(userbase::kExtensionRecordSize));
            for (std::size_t r = 0; r < extensions.size(); ++r) {
                if (extensions[r] < 0) continue;
                if (!ReadAt(old, chunk.data(), chunk.size(), static_cast<off_t>(r) * userbase::kExtensionRecordSize)) {
                    return false;
                }
                out.write(chunk.data(), chunk.size());
            }
            return true;
        case Kind::Jam:
            chunk.resize(16);
            for (long long at = 0; at + 16 <= f.size; at += 16) {
                if (!ReadAt(old, chunk.data(), chunk.size(), static_cast<off_t>(at))) return false;
                const std::uint32_t id = Le32(chunk.data() + 4);
                // A user id past the users is no one's to move: kept as it is.
                if (id < static_cast<std::uint32_t>(plan.users)) {
                    if (!kept(static_cast<long>(id))) continue;
                    PutLe32(static_cast<std::uint32_t>(plan.newNumber[id]), chunk.data() + 4);
                }
                out.write(chunk.data(), chunk.size());
            }
            return true;
    }
    return false;
}

void SyncFolderOf(const std::string& path) {
    const host::Descriptor folder(::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY));
    if (folder.get() >= 0) ::fsync(folder.get());
}

// "3-GENERAL.SQL": files of two folders may share a name.
std::string KeptName(std::size_t n, const std::string& hostPath) {
    return std::to_string(n) + "-" + fs::path(hostPath).filename().string();
}

}  // namespace

bool IsPack(const JournalledChange& change) { return change.description.rfind(kPackDescription, 0) == 0; }

Packed RunPack(Kestrum& k, UserFileChange& session, const PackPlan& plan) {
    Packed done;
    if (!plan.problems.empty()) {
        done.refused = plan.problems.front();
        return done;
    }
    for (const PackFile& f : plan.files) {
        if (f.exists && f.hostPath.find(' ') != std::string::npos) {
            done.refused = f.hostPath + " has a space in its path, which the journal cannot hold";
            return done;
        }
    }
    const lib::KeptBackups keep = lib::KeptBackupCount(k);
    if (!keep.problem.empty() || keep.count == 0) {
        done.refused = keep.problem.empty() ? "KESTRUM_KEEP_BACKUPS=0 keeps no copy of the old files, and a pack without "
                                              "one could not be undone"
                                            : keep.problem;
        return done;
    }
    const host::Descriptor users(::open(plan.files[0].hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const PackFile& extensionsFile = plan.files[3];
    bool read = users.get() >= 0;
    const long long extensionRecords = extensionsFile.exists ? extensionsFile.size / userbase::kExtensionRecordSize : 0;
    const std::vector<long> extensions = read ? ExtensionNumbers(users.get(), plan, extensionRecords, read) : std::vector<long>{};
    if (!read) {
        done.refused = plan.files[0].name + " could not be read: " + host::ErrnoInWords(errno ? errno : EIO);
        return done;
    }

    // Every new file, complete and synced, before anything else.
    std::vector<std::unique_ptr<NewFile>> written;
    std::vector<const PackFile*> sources;
    const auto dropAll = [&] {
        for (const auto& w : written) ::unlink(w->path().c_str());
    };
    for (const PackFile& f : plan.files) {
        if (!f.exists) continue;
        k.safePoint();
        const host::Descriptor old(::open(f.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        written.push_back(std::make_unique<NewFile>(f.hostPath));
        sources.push_back(&f);
        NewFile& out = *written.back();
        const bool ok = old.get() >= 0 && Write(f, old.get(), out, plan, extensions) && out.finish();
        if (!ok) {
            const int err = errno ? errno : EIO;
            dropAll();
            done.refused = "the new " + f.name + " could not be written beside the old (" + out.path() +
                           "): " + host::ErrnoInWords(err) + "; every file is as it was";
            return done;
        }
    }
    // The old set, whole, in the dated backups.
    const std::string set = "PACK-" + lib::ClockStamp(k, "%04d%02d%02d-%02d%02d%02d");
    const std::string setHost = lib::BackupFolderHostPath(k) + "/" + set;
    std::error_code ec;
    fs::create_directories(setHost, ec);
    for (std::size_t n = 0; !ec && n < sources.size(); ++n) {
        const lib::CopyOutcome copy = lib::CopyToNewHostFile({sources[n]->hostPath, sources[n]->name},
                                                             {setHost + "/" + KeptName(n, sources[n]->hostPath), set});
        if (!copy.ok) {
            dropAll();
            done.refused = "the old files could not be kept in " + setHost + " (" + copy.inWords() +
                           "); every file is as it was";
            return done;
        }
    }
    if (ec) {
        dropAll();
        done.refused = "the folder " + setHost + " could not be made: " + ec.message() + "; every file is as it was";
        return done;
    }
    for (std::size_t n = 0; n < written.size(); ++n) {
        session.journalFile(sources[n]->hostPath, written[n]->size(), written[n]->hash(),
                            set + "/" + KeptName(n, sources[n]->hostPath));
    }
    session.journalWhole();
    // Only now does any old file go.
    for (std::size_t n = 0; n < written.size(); ++n) {
        if (::rename(written[n]->path().c_str(), sources[n]->hostPath.c_str()) != 0) {
            const int err = errno;
            lib::FileFailure failure{"Packing: putting in place", sources[n]->name, sources[n]->hostPath, err};
            lib::Fatal(k, host::DosErrorFromErrno(err), failure);
        }
        SyncFolderOf(sources[n]->hostPath);
    }
    done.packSet = setHost;
    return done;
}

UndoOutcome PutBackPack(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    for (const JournalledChange::FileWritten& f : change.files) {
        long long size = 0;
        bool readable = false;
        const std::uint64_t hash = FileHash(f.name, size, readable);
        if (!readable || size != f.size || hash != f.hash) {
            outcome.refused = f.name + " was changed since the pack, so putting the old set back would lose that; "
                              "no file has been touched";
            return outcome;
        }
    }
    std::vector<std::string> fresh;
    const std::string folder = lib::BackupFolderHostPath(k);
    for (const JournalledChange::FileWritten& f : change.files) {
        const std::string path = f.name + ".NEW";
        ::unlink(path.c_str());
        const lib::CopyOutcome copy = lib::CopyToNewHostFile({folder + "/" + f.copy, f.copy}, {path, f.name});
        if (!copy.ok) {
            for (const std::string& p : fresh) ::unlink(p.c_str());
            ::unlink(path.c_str());
            outcome.refused = "the old files could not be taken from the dated backups (" + copy.inWords() +
                              "); no file has been touched";
            return outcome;
        }
        fresh.push_back(path);
        long long size = 0;
        bool readable = false;
        const std::uint64_t hash = FileHash(path, size, readable);
        undo.journalFile(f.name, size, hash, "-");
    }
    undo.journalWhole();
    for (std::size_t n = 0; n < fresh.size(); ++n) {
        if (::rename(fresh[n].c_str(), change.files[n].name.c_str()) != 0) {
            const int err = errno;
            lib::Fatal(k, host::DosErrorFromErrno(err),
                       lib::FileFailure{"Undoing the pack: putting back", change.files[n].name, change.files[n].name, err});
        }
        SyncFolderOf(change.files[n].name);
        ++outcome.putBack;
    }
    return outcome;
}

}  // namespace kestrum::massedit
