#include "massedit/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "host/descriptor.h"
#include "host/file_io.h"
#include "host/dos_error.h"
#include "host/error_words.h"
#include "lib/clock_stamp.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "lib/fatal.h"
#include "massedit/new_file.h"
#include "userbase/user_index.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace fs = std::filesystem;
using Kind = PackFile::Kind;

constexpr int kPointer = userbase::RecordLayout::extensionRecord.offset;
using userbase::Le32;
using userbase::PutLe32;


// The new file's bytes from the old one's, read from its start.
bool Write(const PackFile& f, host::SequentialReader& in, NewFile& out, const PackPlan& plan) {
    const auto kept = [&](long i) { return plan.newNumber[static_cast<std::size_t>(i)] >= 0; };
    switch (f.kind) {
        case Kind::Users: {
            std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)> record{};
            for (long i = 0; i < plan.users; ++i) {
                const std::uint8_t* bytes = in.next(record.size());
                if (bytes == nullptr) return false;
                if (!kept(i)) continue;
                const std::uint32_t p = Le32(bytes + kPointer);
                if (p == 0 || p >= plan.newExtension.size() || plan.newExtension[p] == p) {
                    out.write(bytes, record.size());
                    continue;
                }
                std::copy(bytes, bytes + record.size(), record.begin());
                PutLe32(static_cast<std::uint32_t>(plan.newExtension[p]), record.data() + kPointer);
                out.write(record.data(), record.size());
            }
            return true;
        }
        case Kind::Index:
        case Kind::LastRead:
        case Kind::Squish: {
            const long width = f.kind == Kind::Index      ? userbase::kIndexEntrySize
                               : f.kind == Kind::LastRead ? userbase::kLastReadSize
                                                          : 4;
            const long entries = std::min(plan.users, static_cast<long>(f.size / width));
            for (long i = 0; i < entries; ++i) {
                const std::uint8_t* entry = in.next(static_cast<std::size_t>(width));
                if (entry == nullptr) return false;
                if (kept(i)) out.write(entry, static_cast<std::size_t>(width));
            }
            return true;
        }
        case Kind::Extensions:
            for (const long now : plan.newExtension) {
                const std::uint8_t* record = in.next(static_cast<std::size_t>(userbase::kExtensionRecordSize));
                if (record == nullptr) return false;
                if (now >= 0) out.write(record, static_cast<std::size_t>(userbase::kExtensionRecordSize));
            }
            return true;
        case Kind::Jam: {
            std::array<std::uint8_t, 16> record{};
            for (long long at = 0; at + 16 <= f.size; at += 16) {
                const std::uint8_t* bytes = in.next(record.size());
                if (bytes == nullptr) return false;
                std::copy(bytes, bytes + record.size(), record.begin());
                const std::uint32_t id = Le32(record.data() + 4);
                // A user id past the users is no one's to move: kept as it is.
                if (id < static_cast<std::uint32_t>(plan.users)) {
                    if (!kept(static_cast<long>(id))) continue;
                    PutLe32(static_cast<std::uint32_t>(plan.newNumber[id]), record.data() + 4);
                }
                out.write(record.data(), record.size());
            }
            return true;
        }
    }
    return false;
}

// "3-GENERAL.SQL": files of two folders may share a name. A journal line
// ends with it, so it holds no space.
std::string KeptName(std::size_t n, const std::string& hostPath) {
    std::string name = std::to_string(n) + "-" + fs::path(hostPath).filename().string();
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// The renumbering as runs of records that stay together: one line for each
// stretch between two users who go.
void JournalMap(UserFileChange& session, const PackPlan& plan) {
    long first = -1;
    for (long i = 0; i <= plan.users; ++i) {
        const bool kept = i < plan.users && plan.newNumber[static_cast<std::size_t>(i)] >= 0;
        if (kept && first < 0) first = i;
        if (!kept && first >= 0) {
            session.journalRecordsMoved(first, i - 1, plan.newNumber[static_cast<std::size_t>(first)]);
            first = -1;
        }
    }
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
        const bool control = std::any_of(f.hostPath.begin(), f.hostPath.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (f.exists && control) {
            done.refused = f.name + " has a line break or another control character in its path, which the journal "
                                    "cannot hold";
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
    // Every new file and the copy of each old one, complete and synced,
    // before anything else: both from one read of the old file.
    const std::string set = "PACK-" + lib::ClockStamp(k, "%04d%02d%02d-%02d%02d%02d");
    const std::string setHost = lib::BackupFolderHostPath(k) + "/" + set;
    std::error_code ec;
    fs::create_directories(setHost, ec);
    if (ec) {
        done.refused = "the folder " + setHost + " for the old files could not be made: " + ec.message() +
                       "; every file is as it was";
        return done;
    }
    // Until the set is whole, a failure or a signal takes it away again;
    // a new file or copy not put in place goes with its NewFile.
    struct SetUnderway {
        const std::string& folder;
        bool whole = false;
        ~SetUnderway() {
            std::error_code ignored;
            if (!whole) fs::remove_all(folder, ignored);
        }
    } underway{setHost};
    std::vector<std::unique_ptr<NewFile>> written;
    std::vector<std::unique_ptr<NewFile>> keptCopies;
    std::vector<const PackFile*> sources;
    std::string list;
    for (const PackFile& f : plan.files) {
        if (!f.exists) continue;
        k.safePoint();
        const host::Descriptor old(::open(f.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        const std::string keptName = KeptName(sources.size(), f.hostPath);
        written.push_back(std::make_unique<NewFile>(f.hostPath));
        sources.push_back(&f);
        list += keptName + " " + f.hostPath + "\r\n";
        NewFile& out = *written.back();
        host::SequentialReader in(old.get());
        // A second name of the old file keeps it at no cost: the rename
        // leaves the set's name its only one. Where the set is on another
        // file system, or the file system has no second names, the old
        // bytes are copied as they are read.
        const std::string keptPath = setHost + "/" + keptName;
        NewFile* kept = nullptr;
        if (::link(f.hostPath.c_str(), keptPath.c_str()) != 0) {
            keptCopies.push_back(std::make_unique<NewFile>(keptPath));
            kept = keptCopies.back().get();
            in.teeTo([kept](const std::uint8_t* bytes, std::size_t n) { kept->write(bytes, n); });
        }
        const bool read = old.get() >= 0 && Write(f, in, out, plan) && (kept == nullptr || in.drain());
        const int readError = errno;
        const bool ok = read && out.finish() && (kept == nullptr || kept->finish());
        if (!ok) {
            const int err = read ? (errno ? errno : EIO) : (readError ? readError : EIO);
            done.refused = "the new " + f.name + " or the copy of the old could not be written (" + out.path() +
                           "): " + host::ErrnoInWords(err) + "; every file is as it was";
            return done;
        }
    }
    // The set's list last: a set without it (a pack stopped while keeping
    // it) is never offered as a restore point.
    NewFile listing(setHost + "/" + kPackSetList);
    listing.write(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    bool kept = listing.finish();
    for (const auto& copy : keptCopies) kept = kept && copy->putInPlace();
    kept = kept && listing.putInPlace();
    if (!kept) {
        const int err = errno ? errno : EIO;
        done.refused = "the old files could not be kept in " + setHost + ": " + host::ErrnoInWords(err) +
                       "; every file is as it was";
        return done;
    }
    underway.whole = true;
    for (std::size_t n = 0; n < written.size(); ++n) {
        session.journalFile(sources[n]->hostPath, written[n]->size(), written[n]->hash(),
                            set + "/" + KeptName(n, sources[n]->hostPath));
    }
    JournalMap(session, plan);
    session.journalWhole();
    // Only now does any old file go.
    for (std::size_t n = 0; n < written.size(); ++n) {
        if (!written[n]->putInPlace()) {
            const int err = errno;
            lib::FileFailure failure{"Packing: putting in place", sources[n]->name, sources[n]->hostPath, err};
            lib::Fatal(k, host::DosErrorFromErrno(err), failure);
        }
    }
    done.packSet = setHost;
    return done;
}

UndoOutcome PutBackPack(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    const std::string folder = lib::BackupFolderHostPath(k);
    // Each file must still be what the pack wrote, or, for a pack killed
    // among its renames, still the old one, which stays as it is.
    std::vector<const JournalledChange::FileWritten*> back;
    for (const JournalledChange::FileWritten& f : change.files) {
        long long size = 0;
        bool readable = false;
        const std::uint64_t hash = FileHash(f.name, size, readable, f.kind);
        if (readable && size == f.size && hash == f.hash) {
            back.push_back(&f);
            continue;
        }
        long long oldSize = 0;
        bool oldReadable = false;
        const std::uint64_t oldHash = FileHash(folder + "/" + f.copy, oldSize, oldReadable, f.kind);
        if (readable && oldReadable && size == oldSize && hash == oldHash) {
            ++outcome.neverWritten;
            continue;
        }
        outcome = UndoOutcome{};
        outcome.refused = f.name + " was changed since the pack, so putting the old set back would lose that; "
                          "no file has been touched";
        return outcome;
    }
    std::vector<std::string> fresh;
    for (const JournalledChange::FileWritten* file : back) {
        const JournalledChange::FileWritten& f = *file;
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
        const std::string& name = back[n]->name;
        if (::rename(fresh[n].c_str(), name.c_str()) != 0) {
            const int err = errno;
            lib::Fatal(k, host::DosErrorFromErrno(err), lib::FileFailure{"Undoing the pack: putting back", name, name, err});
        }
        host::SyncFolderOf(name);
        ++outcome.putBack;
    }
    return outcome;
}

}  // namespace kestrum::massedit
