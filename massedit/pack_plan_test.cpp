// A pack's plan: who goes, the new numbers of those who stay, and every
// file whose size or kind would stop the pack before its first write.
#include "massedit/pack_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "massedit/test_rig.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

namespace fs = std::filesystem;
namespace L = userbase::RecordLayout;
using rig::At;
using fixture::LittleEndian;


// Five users, the second and the fourth deleted; the others' extension
// records 1, 0 (none) and 2.
std::string FiveUsers() {
    // Setting bit 0x01 of attributes1 marks users 1 and 3 deleted, which leaves 0, 2 and 4 to be
    // numbered 0, 1 and 2.
    std::vector<rig::FixtureUser> users(5);
    for (std::size_t i = 0; i < users.size(); ++i) users[i].name = "User " + std::to_string(i);
    users[1].attributes1 = 0x01;
    users[3].attributes1 = 0x01;
    std::string file = rig::EncodeFile(users);
    // The deleted users both point at 7, past the end of every USERSXI.BBS planted here and shared
    // between them. Neither may be reported, since only the pointers of users who stay can stop a
    // pack.
    const std::uint32_t pointers[] = {1, 7, 0, 7, 2};
    for (long r = 0; r < 5; ++r) file = rig::WithBytes(file, At(r, L::extensionRecord.offset), LittleEndian(pointers[r]));
    return file;
}

// Each case starts from files that fit five users and plants one change over them. The plan must
// then name exactly that one problem, or none, and the numbering and file list must come out the
// same either way.
TEST(PackPlan, NumbersThoseWhoStayAndStopsOnEveryFileThatDoesNotFit) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> plant;
        std::string problem;  // "" when the pack may go on
    };
    // The sizes follow from five users: the index needs 5 x 8 = 40 bytes and LASTREAD.BBS 5 x 400
    // = 2000, both exactly. A Squish area may be shorter but not longer, so 24 bytes, 6 entries,
    // is one too many. With USERSXI.BBS cut to 400 bytes only records 0 and 1 exist, so pointer 2
    // is out of range.
    const Case cases[] = {
        {"every file fitting", [](const std::string&) {}, ""},
        {"an index of the wrong size",
         [](const std::string& d) { testkit::WriteBytes(d + "/USERSIDX.BBS", std::string(32, '\0')); },
         "C:\\RA\\USERSIDX.BBS is 32 bytes, not the 40 of 5 users of 8 bytes"},
        {"LASTREAD.BBS of the wrong size",
         [](const std::string& d) { testkit::WriteBytes(d + "/LASTREAD.BBS", std::string(401, '\0')); },
         "C:\\RA\\LASTREAD.BBS is 401 bytes, not the 2000 of 5 users of 400 bytes"},
        {"a Squish area with more entries than users",
         [](const std::string& d) { testkit::WriteBytes(d + "/GENERAL.SQL", std::string(24, '\0')); },
         "C:\\RA\\GENERAL.SQL holds 6 entries, more than the 5 users"},
        {"a Squish area not whole entries",
         [](const std::string& d) { testkit::WriteBytes(d + "/GENERAL.SQL", std::string(6, '\0')); },
         "C:\\RA\\GENERAL.SQL is 6 bytes, not whole 4-byte entries"},
        {"a JAM area not whole records",
         [](const std::string& d) { testkit::WriteBytes(d + "/LOCAL.JLR", std::string(20, '\0')); },
         "C:\\RA\\LOCAL.JLR is 20 bytes, not whole 16-byte records"},
        {"USERSXI.BBS not whole records",
         [](const std::string& d) { testkit::WriteBytes(d + "/USERSXI.BBS", std::string(700, '\0')); },
         "C:\\RA\\USERSXI.BBS is 700 bytes, not whole 200-byte records"},
        {"an extension pointer past the end",
         [](const std::string& d) { testkit::WriteBytes(d + "/USERSXI.BBS", std::string(400, '\0')); },
         "record 4's USERSXI.BBS pointer 2 is past the file's 2 records"},
        {"an index with another name",
         [](const std::string& d) {
             // A failed ASSERT returns from this lambda only; the case still goes on to plan the
             // pack.
             ASSERT_EQ(::link((d + "/USERSIDX.BBS").c_str(), (d + "/OTHER.IDX").c_str()), 0);
         },
         "C:\\RA\\USERSIDX.BBS has other names (hard links), which a new file put in its place would cut off"},
        // A pack stopped before its renames leaves the old files named in
        // its set too: that name is no one else's.
        {"an index also named in a pack set",
         [](const std::string& d) {
             fs::create_directories(d + "/BACKUPS/PACK-20261222-081500");
             // The index now has two names, and the second lies in a PACK- folder under BACKUPS,
             // so it does not count against the pack.
             ASSERT_EQ(::link((d + "/USERSIDX.BBS").c_str(), (d + "/BACKUPS/PACK-20261222-081500/1-USERSIDX.BBS").c_str()), 0);
         },
         ""},
        {"an index named in a pack set and elsewhere",
         [](const std::string& d) {
             fs::create_directories(d + "/BACKUPS/PACK-20261222-081500");
             ASSERT_EQ(::link((d + "/USERSIDX.BBS").c_str(), (d + "/BACKUPS/PACK-20261222-081500/1-USERSIDX.BBS").c_str()), 0);
             // A third name, in BACKUPS itself and not in a pack set, is enough to stop the pack
             // even though the set's name is allowed for.
             ASSERT_EQ(::link((d + "/USERSIDX.BBS").c_str(), (d + "/BACKUPS/OTHER.IDX").c_str()), 0);
         },
         "C:\\RA\\USERSIDX.BBS has other names (hard links), which a new file put in its place would cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new installation for each case keeps one case's links and wrong sizes out of the next.
        rig::Installation inst("", FiveUsers());
        const std::string dir = fs::path(inst.usersPath()).parent_path().string();
        testkit::WriteBytes(dir + "/USERSIDX.BBS", std::string(40, '\0'));
        testkit::WriteBytes(dir + "/LASTREAD.BBS", std::string(2000, '\0'));
        // Three records of 200 bytes, 0 to 2, so the kept users' pointers 1 and 2 are both in
        // range.
        testkit::WriteBytes(dir + "/USERSXI.BBS", std::string(600, '\0'));
        testkit::WriteBytes(dir + "/GENERAL.SQL", std::string(12, '\0'));  // fewer entries than users: fine
        testkit::WriteBytes(dir + "/LOCAL.JLR", std::string(32, '\0'));
        // This has to come after the fitting files are written: a case overwrites one of them or
        // links to it, and the link needs the index to be there.
        c.plant(dir);
        const PackPlan plan = PlanPack(inst.k(), {});
        if (c.problem.empty()) {
            // The message is evaluated only when the check fails, so front() is not reached on an
            // empty list.
            EXPECT_TRUE(plan.problems.empty()) << plan.problems.front();
        } else {
            ASSERT_EQ(plan.problems.size(), 1u);
            EXPECT_EQ(plan.problems[0], c.problem);
        }
        // The counts below hold for the stopped cases too: a problem does not cut the plan short.
        EXPECT_EQ(plan.gone, 2);
        EXPECT_EQ(plan.newNumber, (std::vector<long>{0, -1, 1, -1, 2}));
        EXPECT_EQ(plan.files.size(), 6u) << "USERS.BBS, the index, LASTREAD.BBS, USERSXI.BBS and two areas";
    }
}

// Without an index or LASTREAD.BBS the plan has one problem only, the shared pointer, so a missing
// file is no problem in itself.
TEST(PackPlan, AFileThatIsNotThereIsSkippedAndASharedPointerStops) {
    std::string users = FiveUsers();
    // The pointers become 1, 7, 0, 7, 1. The three records planted below keep 1 in range, so
    // sharing is the only thing wrong, and it is told of the later record.
    users = rig::WithBytes(users, At(4, L::extensionRecord.offset), LittleEndian(1));  // record 0's too
    rig::Installation inst("", users);
    const std::string dir = fs::path(inst.usersPath()).parent_path().string();
    testkit::WriteBytes(dir + "/USERSXI.BBS", std::string(600, '\0'));
    const PackPlan plan = PlanPack(inst.k(), {});
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(plan.problems[0], "record 4's USERSXI.BBS pointer 1 is record 0's too");
    // Missing files keep their place in the list, which is why entries 1 and 2 can be looked up by
    // position; with no area files planted, nothing follows USERSXI.BBS.
    ASSERT_EQ(plan.files.size(), 4u);
    EXPECT_FALSE(plan.files[1].exists) << "no index: skipped";
    EXPECT_FALSE(plan.files[2].exists) << "no LASTREAD.BBS: skipped";
}

}  // namespace
}  // namespace kestrum::massedit
