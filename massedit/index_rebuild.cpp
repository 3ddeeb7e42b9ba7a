/*
 * Checks the user index against the user file, writes a fresh index from the user records, and
 * undoes such a rebuild. The plan goes through the records once and settles the counts and the
 * upper-casing; the rebuild takes users, casing and exists from it but does not look at problem,
 * so a plan with a problem has to be stopped before. Both the rebuild and the undo write to the
 * journal first and change the index after, so a run killed in between leaves a journal entry with
 * the old index still there. The undo recognises that case by comparing hashes.
 */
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
#include "host/file_io.h"
#include "host/error_words.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

using Record = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)>;
using Entry = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kIndexEntrySize)>;

std::string IndexHost(Kestrum& k) { return k.con.hostPath(k.ra.userBase + kIndexFile); }

}  // namespace

// Compares each stored entry with what the user record at the same position gives, under both
// upper-casings at once, because the casing in use is known only after the last record. A missing
// index is no problem here: exists stays false and every user counts as mismatched.
IndexPlan PlanIndexRebuild(Kestrum& k) {
    IndexPlan plan;
    const std::string usersHost = k.con.hostPath(k.ra.usersBbs());
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a named pipe.
    const host::Descriptor users(::open(usersHost.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat us {};
    if (users.get() < 0 || ::fstat(users.get(), &us) != 0) {
        plan.problem = k.ra.usersBbs() + " cannot be read: " + host::ErrnoInWords(errno);
        return plan;
    }
    // The division drops a partial record at the end of the file.
    plan.users = static_cast<long>(us.st_size / userbase::kRecordSize);
    const std::string indexHost = IndexHost(k);
    struct stat is {};
    // lstat does not follow a symbolic link, so a link is refused as not regular; a rename would
    // replace the link itself and not the file it points to.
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
        if (!host::ReadFullyAt(users.get(), record.data(), record.size(), static_cast<off_t>(i) * userbase::kRecordSize)) {
            plan.problem = k.ra.usersBbs() + " could not be read: " + host::ErrnoInWords(errno ? errno : EIO);
            return plan;
        }
        const userbase::IndexEntry ascii = userbase::IndexEntryOf(record, userbase::IndexCasing::Ascii);
        const userbase::IndexEntry cp437 = userbase::IndexEntryOf(record, userbase::IndexCasing::Cp437);
        std::optional<userbase::IndexEntry> now;
        if (i < plan.entries &&
            host::ReadFullyAt(index.get(), stored.data(), stored.size(), static_cast<off_t>(i) * userbase::kIndexEntrySize)) {
            now = userbase::DecodeIndexEntry(stored);
        }
        // Only a user whose two entries differ can tell which casing the index uses, so the others
        // have no vote. A stored entry that matches neither casing votes for neither.
        if (!(ascii == cp437) && now) {
            asciiVotes += *now == ascii ? 1 : 0;
            cp437Votes += *now == cp437 ? 1 : 0;
        }
        // Both tallies run until the vote is settled. An entry that is missing or could not be
        // read adds one to each.
        asciiMismatched += now && *now == ascii ? 0 : 1;
        cp437Mismatched += now && *now == cp437 ? 0 : 1;
    }
    // A tie, also 0 to 0, goes to ASCII.
    plan.casing = cp437Votes > asciiVotes ? userbase::IndexCasing::Cp437 : userbase::IndexCasing::Ascii;
    // Entries past the last user: with 10 users and 12 entries this is 2; with 8 entries it is 0,
    // as the loop has already counted the 2 missing ones.
    const long extra = std::max(0L, plan.entries - plan.users);
    plan.mismatched = (plan.casing == userbase::IndexCasing::Cp437 ? cp437Mismatched : asciiMismatched) + extra;
    return plan;
}

// The user records are read again here, up to plan.users of them, and encoded in the casing the
// plan chose. Every failure returns with refused set, and the old index stays under its name until
// putInPlace().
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
    // The dash stands for "no index before"; PutBackIndex then removes the file instead of
    // restoring a copy.
    done.copy = "-";
    if (plan.exists) {
        const lib::DatedCopyOutcome copy = lib::KeepDatedCopyOf(k, indexHost, indexName, "USERSIDX-");
        if (copy.result != lib::DatedCopyOutcome::Result::Kept) {
            done.refused = "the old index could not be kept in the dated backups: " + copy.problem;
            return done;
        }
        done.copy = copy.name;
    }
    NewFile out(indexHost);
    const host::Descriptor users(::open(k.con.hostPath(k.ra.usersBbs()).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    bool ok = users.get() >= 0;
    Record record{};
    Entry entry{};
    for (long i = 0; ok && i < plan.users; ++i) {
        k.safePoint();
        ok = host::ReadFullyAt(users.get(), record.data(), record.size(), static_cast<off_t>(i) * userbase::kRecordSize);
        if (!ok) break;
        userbase::EncodeIndexEntry(userbase::IndexEntryOf(record, plan.casing), entry);
        out.write(entry.data(), entry.size());
    }
    // finish() stands on the left so that it runs even when a read has failed; size and hash are
    // asked for only after it.
    ok = out.finish() && ok;
    done.size = out.size();
    if (!ok) {
        // The message is put together before discard(), which could change errno.
        done.refused = "the new index could not be written beside the old (" + out.path() + "): " +
                       host::ErrnoInWords(errno ? errno : EIO);
        out.discard();
        return done;
    }
    // The journal holds what the new file is before it takes the old one's place.
    session.journalFile(kIndexFile, out.size(), out.hash(), done.copy);
    session.journalWhole();
    if (!out.putInPlace()) {
        done.refused = "the new index could not be put in place of the old: " + host::ErrnoInWords(errno);
        out.discard();
        return done;
    }
    return done;
}

// Needs a change with at least one file, as it takes the first. The index on disk decides: equal
// to what the rebuild wrote, it is replaced or removed; equal to the dated copy, the rebuild never
// took effect; anything else is refused.
UndoOutcome PutBackIndex(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    outcome.wholeFiles = true;
    const JournalledChange::FileWritten& file = change.files.front();
    const std::string indexName = k.ra.userBase + kIndexFile;
    const std::string indexHost = IndexHost(k);
    long long size = 0;
    bool readable = false;
    // Hashed with the kind the journal line names, since hashes of two kinds cannot be compared.
    const std::uint64_t hash = FileHash(indexHost, size, readable, file.kind);
    if (!(readable && size == file.size && hash == file.hash) && file.copy != "-") {
        // A rebuild killed before its rename left the old index in place.
        long long oldSize = 0;
        bool oldReadable = false;
        const std::uint64_t oldHash =
            FileHash(lib::BackupFolderHostPath(k) + "/" + file.copy, oldSize, oldReadable, file.kind);
        if (readable && oldReadable && size == oldSize && hash == oldHash) {
            ++outcome.neverWritten;
            return outcome;
        }
    }
    if (!readable || size != file.size || hash != file.hash) {
        outcome.refused = indexName + " is no longer what the rebuild wrote (" +
                          (readable ? std::to_string(size) + " bytes" : "it cannot be read") +
                          "): putting the old index back would undo a later change of it. " + indexName +
                          " has not been touched";
        return outcome;
    }
    if (file.copy == "-") {
        // There was no index before the rebuild.
        undo.journalFile(kIndexFile, 0, HashOfNothing(), "-");
        // Journalled before the unlink, in the same order as the rebuild does it.
        undo.journalWhole();
        if (::unlink(indexHost.c_str()) != 0) {
            outcome.refused = indexName + " could not be removed: " + host::ErrnoInWords(errno);
            return outcome;
        }
        outcome.putBack = 1;
        return outcome;
    }
    const std::string copyHost = lib::BackupFolderHostPath(k) + "/" + file.copy;
    // In the index's own folder, so that the rename below stays within one file system and
    // replaces the index in one step. A leftover of this name is removed first.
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
    // Size and hash are those of the new file itself, read back after the copying.
    undo.journalFile(kIndexFile, oldSize, oldHash, "-");
    undo.journalWhole();
    if (::rename(fresh.c_str(), indexHost.c_str()) != 0) {
        outcome.refused = "the old index could not be put back: " + host::ErrnoInWords(errno);
        ::unlink(fresh.c_str());
        return outcome;
    }
    // A rename is a change to the folder, so it is the folder that has to be synced.
    host::SyncFolderOf(indexHost);
    outcome.putBack = 1;
    return outcome;
}

}  // namespace kestrum::massedit
