/*
 * Carries out a pack plan. RunPack turns down a plan with problems, then hands the files that
 * exist to ReplaceFileSet with two callbacks: Write() fills each new file from the old one, and
 * JournalMap() records the renumbering. Both go by the plan's arrays, indexed by old number, where
 * -1 means the record goes and any other value is its new number.
 */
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
    // Dropped records must still be read before they are skipped, or the reader and the index i
    // would fall out of step and the wrong users would be removed.
    const auto kept = [&](long i) { return plan.newNumber[static_cast<std::size_t>(i)] >= 0; };
    switch (f.kind) {
        case Kind::Users: {
            std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)> record{};
            for (long i = 0; i < plan.users; ++i) {
                const std::uint8_t* bytes = in.next(record.size());
                if (bytes == nullptr) return false;
                if (!kept(i)) continue;
                const std::uint32_t p = Le32(bytes + kPointer);
                // No pointer, one past the map, or one that does not change: the record is copied
                // as it stands. With no USERSXI.BBS the map is empty, so this takes in each user.
                // Otherwise a user who stays has an extension record that stays, so the new number
                // below is never -1. If extension record 2 goes, a pointer of 5 becomes 4.
                if (p == 0 || p >= plan.newExtension.size() || plan.newExtension[p] == p) {
                    out.write(bytes, record.size());
                    continue;
                }
                // The reader's bytes are const, so the pointer is changed in a copy.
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
            // A .SQL may be shorter than the user list: 24 bytes are 6 entries, and with 10 users
            // the last 4 have none to copy.
            const long entries = std::min(plan.users, static_cast<long>(f.size / width));
            for (long i = 0; i < entries; ++i) {
                const std::uint8_t* entry = in.next(static_cast<std::size_t>(width));
                if (entry == nullptr) return false;
                // An entry belongs to a user by its position alone, so leaving one out moves the
                // later ones down in step with USERS.BBS.
                if (kept(i)) out.write(entry, static_cast<std::size_t>(width));
            }
            return true;
        }
        case Kind::Extensions:
            // The map has one entry for each old extension record, in file order, so walking it
            // reads the whole file.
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
                // Here the user number is stored in the record, at bytes 4 to 7, so position says
                // nothing and the number itself is rewritten. With users 0, 1, 2 renumbered 0, -1,
                // 1, a record of id 2 gets id 1 and one of id 1 is left out.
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

// The renumbering as runs of records that stay together: one line for each
// stretch between two users who go.
void JournalMap(UserFileChange& session, const PackPlan& plan) {
    long first = -1;
    // Runs one step past the last user, so a run that reaches the end is closed too. With six
    // users and number 2 going, the lines are 0 to 1 now from 0, and 3 to 5 now from 2.
    for (long i = 0; i <= plan.users; ++i) {
        const bool kept = i < plan.users && plan.newNumber[static_cast<std::size_t>(i)] >= 0;
        if (kept && first < 0) first = i;
        if (!kept && first >= 0) {
            // New numbers rise by one within a run, so the first one is enough to work out the
            // rest.
            session.journalRecordsMoved(first, i - 1, plan.newNumber[static_cast<std::size_t>(first)]);
            first = -1;
        }
    }
}

}  // namespace

Packed RunPack(Kestrum& k, UserFileChange& session, const PackPlan& plan) {
    Packed done;
    if (!plan.problems.empty()) {
        done.refused = plan.problems.front();
        return done;
    }
    std::vector<SetFile> files;
    // Filled in step with `files`, so the index given to the callback finds the right plan entry.
    // The pointers lead into plan.files, which must not change meanwhile.
    std::vector<const PackFile*> sources;
    for (const PackFile& f : plan.files) {
        if (!f.exists) continue;
        files.push_back({f.name, f.hostPath});
        sources.push_back(&f);
    }
    const SetReplaced replaced = ReplaceFileSet(
        k, session, files,
        [&](std::size_t n, host::SequentialReader& old, NewFile& out) { return Write(*sources[n], old, out, plan); },
        [&] { JournalMap(session, plan); });
    done.refused = replaced.refused;
    done.packSet = replaced.setFolder;
    return done;
}

}  // namespace kestrum::massedit
