#include "massedit/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>
#include <fstream>

#include "host/descriptor.h"
#include "host/dos_error.h"
#include "host/error_words.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "lib/fatal.h"

namespace kestrum::massedit {

namespace {

namespace fs = std::filesystem;

// "3-GENERAL.SQL": files of two folders may share a name. A journal line
// ends with it, so it holds no space.
std::string KeptName(std::size_t n, const std::string& hostPath) {
    std::string name = std::to_string(n) + "-" + fs::path(hostPath).filename().string();
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

constexpr std::size_t kPrefixSize = std::char_traits<char>::length(kFileSetPrefix);

bool HasControlCharacter(const std::string& path) {
    return std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A set a change stopped before its list was written: no restore point,
// and the old files it names would keep taking room.
void RemoveUnfinishedSets(const std::string& backups) {
    std::error_code ec;
    std::vector<fs::path> unfinished;
    for (const auto& entry : fs::directory_iterator(backups, ec)) {
        if (entry.path().filename().string().rfind(kFileSetPrefix, 0) != 0 || entry.is_symlink(ec) ||
            !entry.is_directory(ec)) {
            continue;
        }
        if (!fs::exists(entry.path() / kFileSetList, ec)) unfinished.push_back(entry.path());
    }
    for (const fs::path& folder : unfinished) fs::remove_all(folder, ec);
}

}  // namespace

SetReplaced ReplaceFileSet(Kestrum& k, UserFileChange& session, const std::vector<SetFile>& files,
                           const FillNewFile& fill, const std::function<void()>& moreLines) {
    SetReplaced done;
    for (const SetFile& f : files) {
        if (HasControlCharacter(f.hostPath)) {
            done.refused = f.name + " has a line break or another control character in its path, which the journal "
                                    "cannot hold";
            return done;
        }
    }
    const lib::KeptBackups keep = lib::KeptBackupCount(k);
    if (!keep.problem.empty() || keep.count == 0) {
        done.refused = keep.problem.empty() ? "KESTRUM_KEEP_BACKUPS=0 keeps no copy of the old files, and a change "
                                              "without one could not be undone"
                                            : keep.problem;
        return done;
    }
    const std::string backups = lib::BackupFolderHostPath(k);
    RemoveUnfinishedSets(backups);
    const std::string stamp = kFileSetPrefix + lib::BackupStamp(k);
    std::string set = stamp;
    std::error_code ec;
    for (int second = 2; fs::exists(backups + "/" + set, ec); ++second) set = stamp + "-" + std::to_string(second);
    const std::string setHost = backups + "/" + set;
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

    // Every new file and the copy of each old one, complete and synced,
    // before anything else.
    std::vector<std::unique_ptr<NewFile>> written;
    std::vector<std::unique_ptr<NewFile>> keptCopies;
    std::vector<std::string> keptNames;
    std::string list;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const SetFile& f = files[n];
        k.safePoint();
        const host::Descriptor old(::open(f.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        const std::string keptName = KeptName(n, f.hostPath);
        keptNames.push_back(keptName);
        written.push_back(std::make_unique<NewFile>(f.hostPath));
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
            in.teeTo([kept](const std::uint8_t* bytes, std::size_t size) { kept->write(bytes, size); });
        }
        errno = 0;
        const bool read = old.get() >= 0 && fill(n, in, out) && (kept == nullptr || in.drain());
        const int readError = errno;
        const bool ok = read && out.finish() && (kept == nullptr || kept->finish());
        if (!ok) {
            const int err = read ? (errno ? errno : EIO) : (readError ? readError : EIO);
            done.refused = "the new " + f.name + " or the copy of the old could not be written (" + out.path() +
                           "): " + host::ErrnoInWords(err) + "; every file is as it was";
            return done;
        }
    }
    // The set's list last: a set without it (a change stopped while
    // keeping it) is never offered as a restore point.
    NewFile listing(setHost + "/" + kFileSetList);
    listing.write(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    bool whole = listing.finish();
    for (const auto& copy : keptCopies) whole = whole && copy->putInPlace();
    whole = whole && listing.putInPlace();
    if (!whole) {
        const int err = errno ? errno : EIO;
        done.refused = "the old files could not be kept in " + setHost + ": " + host::ErrnoInWords(err) +
                       "; every file is as it was";
        return done;
    }
    underway.whole = true;
    // As many sets are kept as dated copies of the user file; the oldest
    // beyond that go (this one is the newest).
    const std::vector<KeptSet> sets = ListKeptSets(k);
    for (std::size_t n = static_cast<std::size_t>(keep.count); n < sets.size(); ++n) fs::remove_all(sets[n].hostPath, ec);
    for (std::size_t n = 0; n < written.size(); ++n) {
        session.journalFile(files[n].hostPath, written[n]->size(), written[n]->hash(),
                            set + "/" + keptNames[n]);
    }
    if (moreLines) moreLines();
    session.journalWhole();
    // Only now does any old file go.
    for (std::size_t n = 0; n < written.size(); ++n) {
        if (!written[n]->putInPlace()) {
            const int err = errno;
            lib::FileFailure failure{"Putting in place", files[n].name, files[n].hostPath, err};
            lib::Fatal(k, host::DosErrorFromErrno(err), failure);
        }
    }
    done.setFolder = setHost;
    return done;
}

bool ReplacedAFileSet(const JournalledChange& change) {
    return !change.files.empty() && change.files.front().copy.rfind(kFileSetPrefix, 0) == 0;
}

UndoOutcome PutBackFileSet(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    outcome.wholeFiles = true;
    const std::string folder = lib::BackupFolderHostPath(k);
    // Each file must still be what the change wrote, or, for a change
    // killed among its renames, still the old one, which stays as it is.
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
        outcome.refused = f.name + " was changed since \"" + change.description +
                          "\", so putting the old set back would lose that; no file has been touched";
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
            lib::Fatal(k, host::DosErrorFromErrno(err), lib::FileFailure{"Undoing: putting back", name, name, err});
        }
        host::SyncFolderOf(name);
        ++outcome.putBack;
    }
    return outcome;
}

SetReplaced RestoreKeptSet(Kestrum& k, UserFileChange& session, const KeptSet& set) {
    std::vector<SetFile> files;
    for (const KeptSet::File& f : set.files) {
        struct stat st {};
        if (::lstat(f.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return {f.hostPath + " is not in place as a file, so the set cannot be put back whole; no file has been "
                                 "touched",
                    ""};
        }
        // A copy that is not a file (a pipe, a link put in its place) would
        // be read as nothing, or as whatever it leads to.
        const std::string copy = set.hostPath + "/" + f.copy;
        if (::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return {copy + " is not a file as the pack kept it, so the set cannot be put back; no file has been touched",
                    ""};
        }
        files.push_back({f.hostPath, f.hostPath});
    }
    return ReplaceFileSet(k, session, files, [&](std::size_t n, host::SequentialReader&, NewFile& out) {
        const std::string copyPath = set.hostPath + "/" + set.files[n].copy;
        const host::Descriptor copy(::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        struct stat st {};
        if (copy.get() < 0 || ::fstat(copy.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        host::SequentialReader kept(copy.get());
        kept.teeTo([&out](const std::uint8_t* bytes, std::size_t size) { out.write(bytes, size); });
        return kept.drain();
    });
}

std::vector<KeptSet> ListKeptSets(Kestrum& k) {
    std::vector<KeptSet> sets;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(lib::BackupFolderHostPath(k), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFileSetPrefix, 0) != 0 || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
        // "PACK-20261222-081530", or "PACK-20261222-081530-2" for a second
        // set of that second's.
        KeptSet set{entry.path().string(), lib::StampShown(std::string_view(name).substr(kPrefixSize, 15)), {}};
        const std::string listPath = set.hostPath + "/" + kFileSetList;
        struct stat st {};
        if (set.shownAs.empty() || ::lstat(listPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::ifstream lines(listPath, std::ios::binary);
        bool readable = static_cast<bool>(lines);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t space = line.find(' ');
            if (space == std::string::npos || space == 0 || space + 1 == line.size()) {
                readable = false;
                break;
            }
            set.files.push_back({line.substr(0, space), line.substr(space + 1)});
        }
        if (readable && !set.files.empty()) sets.push_back(std::move(set));
    }
    std::sort(sets.begin(), sets.end(), [](const KeptSet& a, const KeptSet& b) { return a.hostPath > b.hostPath; });
    return sets;
}

}  // namespace kestrum::massedit
