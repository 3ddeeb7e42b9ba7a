/*
 * Works out what a pack would do, writing nothing. PlanPack looks at the user base files and the
 * message bases' files, checks their sizes against the user count, then reads USERS.BBS once to
 * number the users who stay and to map the extension records. Obstacles are gathered in
 * plan.problems and the work mostly goes on, so that several can be told at once; trouble with
 * USERS.BBS itself ends it early. The order of plan.files matters, as entries 0 and 3 are later
 * taken by position.
 */
#include "massedit/pack_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "host/descriptor.h"
#include "host/file_io.h"
#include "host/error_words.h"
#include "lib/dated_backups.h"
#include "userbase/field_table.h"
#include "userbase/user_index.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace fs = std::filesystem;
using Kind = PackFile::Kind;

constexpr long kSquishEntry = 4;
constexpr long kJamRecord = 16;

std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The names of this file in the pack sets of the dated backups: a pack
// keeps each old file as a second name there until its rename, and one
// stopped before the renames leaves them.
long NamesInPackSets(const std::string& backups, const struct stat& file) {
    long names = 0;
    std::error_code ec;
    // A backups folder that cannot be opened gives no entries and a count of 0, so extra names of
    // the file then count against it.
    for (const auto& set : fs::directory_iterator(backups, ec)) {
        if (set.path().filename().string().rfind("PACK-", 0) != 0 || !set.is_directory(ec)) continue;
        for (const auto& kept : fs::directory_iterator(set.path(), ec)) {
            struct stat st {};
            // Device and inode together tell that two names are one file; lstat keeps a symbolic
            // link to it from being counted as a name.
            if (::lstat(kept.path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) ++names;
        }
    }
    return names;
}

// Stats the file; says what stops a pack of it.
PackFile Look(Kind kind, const std::string& name, const std::string& hostPath, const std::string& backups) {
    PackFile f;
    f.kind = kind;
    f.name = name;
    // The journal and the pack set name it so: an undo from another
    // working folder must find the same file.
    std::error_code ec;
    f.hostPath = fs::absolute(hostPath, ec).lexically_normal().string();
    if (ec) f.hostPath = hostPath;
    struct stat st {};
    // lstat looks at a symbolic link itself, which is then turned down below as not a regular
    // file. A missing file is no problem here: `exists` stays false and the caller decides.
    if (::lstat(hostPath.c_str(), &st) != 0) {
        if (errno != ENOENT) f.problem = name + " cannot be looked at: " + host::ErrnoInWords(errno);
        return f;
    }
    f.exists = true;
    f.size = st.st_size;
    // One name must be left once those in the pack sets are taken off. Three links with two in
    // pack sets leave 1, which passes; two links with none there leave 2, which is a problem.
    if (!S_ISREG(st.st_mode)) {
        f.problem = name + " is not a regular file";
    } else if (st.st_nlink > 1 && static_cast<long>(st.st_nlink) - NamesInPackSets(backups, st) > 1) {
        f.problem = name + " has other names (hard links), which a new file put in its place would cut off";
    }
    return f;
}

// Whether the size fits the users, or why not.
std::string SizeProblem(const PackFile& f, long users) {
    // Empty when the size is exactly right, otherwise the sentence to show: 10 users need an index
    // of 80 bytes, and 72 or 88 is refused.
    const auto wants = [&](long long size, const std::string& what) {
        return f.size == size ? std::string() : f.name + " is " + Count(f.size, "byte", "bytes") + ", not the " +
                                                    std::to_string(size) + " of " + what;
    };
    // The index and LASTREAD.BBS are laid out by user number and must match the count exactly.
    // Extension and JAM records are found through a stored number, so whole records are all that
    // is asked of them.
    switch (f.kind) {
        case Kind::Users: return "";
        case Kind::Index: return wants(users * userbase::kIndexEntrySize, Count(users, "user", "users") + " of 8 bytes");
        case Kind::LastRead:
            return wants(users * userbase::kLastReadSize, Count(users, "user", "users") + " of 400 bytes");
        case Kind::Extensions:
            return f.size % userbase::kExtensionRecordSize == 0
                       ? ""
                       : f.name + " is " + Count(f.size, "byte", "bytes") + ", not whole 200-byte records";
        // Fewer entries than users is accepted, as the pack copies just those present; more would
        // belong to no user in the plan.
        case Kind::Squish:
            if (f.size % kSquishEntry != 0) return f.name + " is " + Count(f.size, "byte", "bytes") + ", not whole 4-byte entries";
            return f.size <= users * kSquishEntry ? ""
                                                  : f.name + " holds " + Count(f.size / kSquishEntry, "entry", "entries") +
                                                        ", more than the " + Count(users, "user", "users");
        case Kind::Jam:
            return f.size % kJamRecord == 0 ? ""
                                            : f.name + " is " + Count(f.size, "byte", "bytes") + ", not whole 16-byte records";
    }
    return "";
}

// The message bases' files of a folder, in name order.
void AddAreas(std::vector<PackFile>& files, const std::string& folder, const std::string& shownFolder,
              const std::string& backups) {
    std::error_code ec;
    std::vector<fs::path> found;
    const auto upperExtension = [](const fs::path& p) {
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return ext;
    };
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string ext = upperExtension(e.path());
        if (ext == ".SQL" || ext == ".JLR") found.push_back(e.path());
    }
    // A directory is listed in no set order; sorting makes the plan and its problems come out the
    // same each time.
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) {
        const Kind kind = upperExtension(p) == ".SQL" ? Kind::Squish : Kind::Jam;
        files.push_back(Look(kind, shownFolder + p.filename().string(), p.string(), backups));
    }
}

}  // namespace

PackPlan PlanPack(Kestrum& k, const std::vector<std::string>& areaFolders) {
    PackPlan plan;
    const std::string base = k.ra.userBase;
    const std::string backups = lib::BackupFolderHostPath(k);
    PackFile users = Look(Kind::Users, k.ra.usersBbs(), k.con.hostPath(k.ra.usersBbs()), backups);
    // The one file that has to exist. The others may be missing, and are then neither checked for
    // size nor packed.
    if (!users.exists) users.problem = k.ra.usersBbs() + " is not there";
    if (users.problem.empty() && users.size % userbase::kRecordSize != 0) {
        users.problem = k.ra.usersBbs() + " is not whole 1016-byte records (" + Count(users.size, "byte", "bytes") + ")";
    }
    // Rounds down when the size is not whole records; the problem set above then stops the plan
    // before any record is read.
    plan.users = static_cast<long>(users.size / userbase::kRecordSize);
    plan.files.push_back(users);
    // These become entries 1, 2 and 3 of plan.files, and entry 3 is used below as the extension
    // file, so the order must stay.
    for (const auto& [kind, file] : {std::pair{Kind::Index, "USERSIDX.BBS"}, std::pair{Kind::LastRead, "LASTREAD.BBS"},
                                     std::pair{Kind::Extensions, "USERSXI.BBS"}}) {
        plan.files.push_back(Look(kind, base + file, k.con.hostPath(base + file), backups));
    }
    const std::string baseHost = fs::path(k.con.hostPath(base + "USERS.BBS")).parent_path().string();
    AddAreas(plan.files, baseHost, base, backups);
    for (const std::string& folder : areaFolders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            plan.problems.push_back(folder + " is not a folder");
            continue;
        }
        // Joining an empty name adds the closing separator, because AddAreas puts the shown folder
        // straight before the file name.
        AddAreas(plan.files, folder, (fs::path(folder) / "").string(), backups);
    }
    for (PackFile& f : plan.files) {
        // An earlier problem is kept and the size not looked at, so a file gives at most one line
        // here.
        if (f.problem.empty() && f.exists) f.problem = SizeProblem(f, plan.users);
        if (!f.problem.empty()) plan.problems.push_back(f.problem);
    }
    // Without a sound USERS.BBS there is nothing to number. newNumber stays empty, and the problem
    // already listed makes RunPack refuse the plan.
    if (!plan.files[0].problem.empty()) return plan;

    // Who goes, and the extension pointers of those who stay.
    const host::Descriptor fd(::open(users.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    host::SequentialReader records(fd.get());
    const userbase::AttributeSwitch deleted = userbase::EditableNamed(userbase::EditKind::Switch, "deleted")->sw;
    const PackFile& extensions = plan.files[3];
    const long long extensionRecords = extensions.exists ? extensions.size / userbase::kExtensionRecordSize : 0;
    // For each extension record, the user who stays pointing at it (-1:
    // none), and whether one who goes does.
    std::vector<long> keptOwner(static_cast<std::size_t>(extensionRecords), -1);
    std::vector<bool> gonePoints(static_cast<std::size_t>(extensionRecords), false);
    plan.newNumber.assign(static_cast<std::size_t>(plan.users), -1);
    long next = 0;
    for (long i = 0; i < plan.users; ++i) {
        if (i % 4096 == 0) k.safePoint();
        const std::uint8_t* record = fd.get() < 0 ? nullptr : records.next(static_cast<std::size_t>(userbase::kRecordSize));
        if (record == nullptr) {
            // A file that ends early may leave errno at 0, which would put no error into words, so
            // EIO is used instead.
            plan.problems.push_back(k.ra.usersBbs() + " could not be read: " + host::ErrnoInWords(errno ? errno : EIO));
            return plan;
        }
        const bool goes = (record[deleted.offset] & deleted.mask) != 0;
        if (goes) {
            ++plan.gone;
        } else {
            // Those who stay are numbered from 0 without gaps: of users 0 to 4 with 1 and 3
            // deleted, the map is 0, -1, 1, -1, 2 and gone is 2.
            plan.newNumber[static_cast<std::size_t>(i)] = next++;
        }
        if (!extensions.exists) continue;
        const std::uint32_t pointer = userbase::Le32(record + userbase::RecordLayout::extensionRecord.offset);
        // 0 is no extension record.
        if (pointer == 0) continue;
        // A pointer past the end does no harm in a record that is going, so it is passed over; in
        // one that stays it is a problem.
        if (goes) {
            if (pointer < extensionRecords) gonePoints[pointer] = true;
            continue;
        }
        // Each user who stays must point at an extension record that exists and that no other
        // staying user has. The first to claim it remains the owner, and later ones are reported
        // against that user.
        if (pointer >= extensionRecords) {
            plan.problems.push_back("record " + std::to_string(i) + "'s USERSXI.BBS pointer " + std::to_string(pointer) +
                                    " is past the file's " + Count(extensionRecords, "record", "records"));
        } else if (long& owner = keptOwner[pointer]; owner >= 0) {
            plan.problems.push_back("record " + std::to_string(i) + "'s USERSXI.BBS pointer " + std::to_string(pointer) +
                                    " is record " + std::to_string(owner) + "'s too");
        } else {
            owner = i;
        }
    }
    plan.newExtension.assign(static_cast<std::size_t>(extensionRecords), -1);
    long nextExtension = 0;
    for (std::size_t r = 0; r < plan.newExtension.size(); ++r) {
        // An extension record goes only when a deleted user points at it and no staying user does.
        // One that nobody points at is kept, and so is record 0, since pointer 0 means none. With
        // five records and number 2 going, the map is 0, 1, -1, 2, 3.
        if (r != 0 && gonePoints[r] && keptOwner[r] < 0) continue;
        plan.newExtension[r] = nextExtension++;
    }
    return plan;
}

}  // namespace kestrum::massedit
