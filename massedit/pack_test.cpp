// A pack through the write gate: every kept user's record, index entry,
// last-read words, extension record and area pointers under its new
// number, worked out here from the old files; a failure before the
// renames leaves every file as it was; the undo gives every file back.
#include "massedit/pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "massedit/journal_files.h"
#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

namespace fs = std::filesystem;
namespace L = userbase::RecordLayout;
using rig::At;
using fixture::LittleEndian;

std::uint32_t Le32At(const std::string& s, std::size_t at) {
    return userbase::Le32(reinterpret_cast<const std::uint8_t*>(s.data()) + at);
}
std::string Filled(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((seed * 31 + static_cast<int>(i) * 7) & 0xFF);
    return s;
}

// Six users; 1 and 4 deleted. Extension records: 0 none, 1 user 0's, 2 user
// 1's (goes with it), 3 user 5's.
constexpr long kUsers = 6;

struct Files {
    std::string users, index, lastRead, extensions, sql, jlr;
};

Files Planted() {
    std::vector<rig::FixtureUser> users(kUsers);
    for (long i = 0; i < kUsers; ++i) users[static_cast<std::size_t>(i)].name = "User " + std::to_string(i);
    users[1].attributes1 = 0x01;
    users[4].attributes1 = 0x01;
    Files f;
    f.users = rig::EncodeFile(users);
    const std::uint32_t pointers[] = {1, 2, 0, 0, 0, 3};
    for (long i = 0; i < kUsers; ++i) f.users = rig::WithBytes(f.users, At(i, L::extensionRecord.offset), LittleEndian(pointers[i]));
    f.index = Filled(8 * kUsers, 1);
    f.lastRead = Filled(400 * kUsers, 2);
    f.extensions = Filled(200 * 4, 3);
    f.sql = Filled(4 * 5, 4);  // entries for the first five users only
    // JAM records: users 0, 1, 4, 5 and an id no user has.
    for (const std::uint32_t id : {0u, 1u, 4u, 5u, 99u}) f.jlr += LittleEndian(0x11111111u * (id + 1)) + LittleEndian(id) + Filled(8, static_cast<int>(id));
    return f;
}

class Pack : public ::testing::Test {
protected:
    Files old = Planted();
    rig::Installation inst{"", old.users};
    std::string dir = fs::path(inst.usersPath()).parent_path().string();
    void SetUp() override {
        testkit::WriteBytes(dir + "/USERSIDX.BBS", old.index);
        testkit::WriteBytes(dir + "/LASTREAD.BBS", old.lastRead);
        testkit::WriteBytes(dir + "/USERSXI.BBS", old.extensions);
        testkit::WriteBytes(dir + "/GENERAL.SQL", old.sql);
        testkit::WriteBytes(dir + "/LOCAL.JLR", old.jlr);
    }
    Files Now() const {
        return {inst.Users(), testkit::ReadBytes(dir + "/USERSIDX.BBS"), testkit::ReadBytes(dir + "/LASTREAD.BBS"),
                testkit::ReadBytes(dir + "/USERSXI.BBS"), testkit::ReadBytes(dir + "/GENERAL.SQL"),
                testkit::ReadBytes(dir + "/LOCAL.JLR")};
    }
    // A pack through the gate, as the command does: its outcome, the
    // change's END line written.
    Packed PackNow(const std::vector<std::string>& areas = {}) {
        const PackPlan plan = PlanPack(inst.k(), areas);
        EXPECT_TRUE(plan.problems.empty()) << plan.problems.front();
        rig::RecordingGateFace face;
        auto session = OpenWrite(inst.k(), kPackDescription, face, StartupBackup::Never);
        EXPECT_TRUE(session);
        if (!session) return {"no session", ""};
        const Packed packed = RunPack(inst.k(), *session, plan);
        EXPECT_TRUE(session->end(packed.refused.empty() ? plan.gone : 0));
        return packed;
    }
    // The undo of the journal's last change.
    UndoOutcome UndoLast() {
        const auto journal = ReadJournal(inst.k());
        if (journal.empty()) return {};
        rig::RecordingGateFace face;
        auto undo = OpenWrite(inst.k(), UndoDescription(journal.back()), face, StartupBackup::Never);
        EXPECT_TRUE(undo);
        if (!undo) return {};
        const UndoOutcome outcome = PutBackChange(inst.k(), journal.back(), *undo);
        EXPECT_TRUE(undo->end(outcome.putBack));
        return outcome;
    }
    void ExpectFiles(const Files& want) const {
        const Files now = Now();
        EXPECT_TRUE(now.users == want.users);
        EXPECT_TRUE(now.index == want.index);
        EXPECT_TRUE(now.lastRead == want.lastRead);
        EXPECT_TRUE(now.extensions == want.extensions);
        EXPECT_TRUE(now.sql == want.sql);
        EXPECT_TRUE(now.jlr == want.jlr);
    }
    void ExpectAsBefore() const {
        ExpectFiles(old);
        for (const auto& e : fs::directory_iterator(dir)) {
            EXPECT_NE(e.path().extension(), ".NEW") << e.path() << " left behind";
        }
    }
};

TEST_F(Pack, MovesEveryFileInStepAndUndoGivesThemAllBack) {
    const Packed packed = PackNow();
    ASSERT_EQ(packed.refused, "");

    // Worked out from the old files: the kept users 0, 2, 3, 5 become 0-3.
    const long kept[] = {0, 2, 3, 5};
    Files want;
    for (long i : kept) {
        std::string record = old.users.substr(static_cast<std::size_t>(i) * 1016, 1016);
        const std::uint32_t p = Le32At(record, static_cast<std::size_t>(L::extensionRecord.offset));
        // Extension record 2 (user 1's) is dropped: 3 becomes 2.
        const std::uint32_t renumbered = p == 3 ? 2 : p;
        record.replace(static_cast<std::size_t>(L::extensionRecord.offset), 4, LittleEndian(renumbered));
        want.users += record;
        want.index += old.index.substr(static_cast<std::size_t>(i) * 8, 8);
        want.lastRead += old.lastRead.substr(static_cast<std::size_t>(i) * 400, 400);
        if (i < 5) want.sql += old.sql.substr(static_cast<std::size_t>(i) * 4, 4);
    }
    want.extensions = old.extensions.substr(0, 400) + old.extensions.substr(600, 200);
    for (std::size_t at = 0; at < old.jlr.size(); at += 16) {
        std::string r = old.jlr.substr(at, 16);
        const std::uint32_t id = Le32At(r, 4);
        if (id == 1 || id == 4) continue;
        if (id == 5) r.replace(4, 4, LittleEndian(3));
        want.jlr += r;
    }
    ExpectFiles(want);
    EXPECT_TRUE(fs::is_directory(packed.packSet));

    const auto journal = ReadJournal(inst.k());
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].files.size(), 6u) << "a FILE line for each file the pack wrote";
    const std::string lines = testkit::ReadBytes(JournalHostPath(inst.k()));
    EXPECT_NE(lines.find("MAP OLD 0-0 NEW 0\r\nMAP OLD 2-3 NEW 1\r\nMAP OLD 5-5 NEW 3\r\n"), std::string::npos) << lines;
    const UndoOutcome outcome = UndoLast();
    EXPECT_EQ(outcome.refused, "");
    EXPECT_EQ(outcome.putBack, 6);
    ExpectAsBefore();
}

TEST_F(Pack, AFailureBeforeTheRenamesLeavesEveryFileAsItWas) {
    const PackPlan plan = PlanPack(inst.k(), {});
    rig::RecordingGateFace face;
    auto session = OpenWrite(inst.k(), kPackDescription, face, StartupBackup::Never);
    ASSERT_TRUE(session);
    Packed packed;
    {
        // Room for the small files, not for USERS.BBS's new copy.
        testkit::ScopedFileSizeLimit full(2 * 1016);
        packed = RunPack(inst.k(), *session, plan);
    }
    ASSERT_TRUE(session->end(0));
    EXPECT_NE(packed.refused.find("every file is as it was"), std::string::npos) << packed.refused;
    ExpectAsBefore();
}

TEST_F(Pack, AnUndoAfterAFileChangedSinceIsRefused) {
    ASSERT_EQ(PackNow().refused, "");
    std::string lastRead = testkit::ReadBytes(dir + "/LASTREAD.BBS");
    lastRead[5] ^= 1;  // a caller read a message since
    testkit::WriteBytes(dir + "/LASTREAD.BBS", lastRead);
    const Files before = Now();
    const UndoOutcome outcome = UndoLast();
    EXPECT_NE(outcome.refused.find("LASTREAD.BBS was changed since \"pack of USERS.BBS\""), std::string::npos) << outcome.refused;
    EXPECT_TRUE(Now().users == before.users);
    EXPECT_TRUE(Now().lastRead == before.lastRead);
}

// The journal reads a file's name from the right, so an area folder's
// path may hold spaces; the kept copy's name holds none.
TEST_F(Pack, AnAreaFolderWithSpacesInItsPathPacksAndUndoes) {
    const std::string areas = dir + "/echo areas";
    fs::create_directories(areas);
    const std::string sql = Filled(4 * kUsers, 9);
    testkit::WriteBytes(areas + "/MY ECHO.SQL", sql);
    ASSERT_EQ(PackNow({areas}).refused, "");
    EXPECT_EQ(testkit::ReadBytes(areas + "/MY ECHO.SQL"), sql.substr(0, 4) + sql.substr(8, 8) + sql.substr(20, 4));
    const auto journal = ReadJournal(inst.k());
    ASSERT_EQ(journal.back().files.size(), 7u);
    EXPECT_EQ(journal.back().files.back().name, areas + "/MY ECHO.SQL");
    const UndoOutcome outcome = UndoLast();
    EXPECT_EQ(outcome.refused, "");
    EXPECT_EQ(outcome.putBack, 7);
    EXPECT_EQ(testkit::ReadBytes(areas + "/MY ECHO.SQL"), sql);
    ExpectAsBefore();
}

// A pack killed among its renames: some files are new, the others still
// old. Its undo puts back the new ones and leaves the old ones as they are.
TEST_F(Pack, AnUndoAfterAKillAmongTheRenamesPutsBackOnlyWhatWasRenamed) {
    ASSERT_EQ(PackNow().refused, "");
    // As if the kill came before the last two renames.
    testkit::WriteBytes(dir + "/GENERAL.SQL", old.sql);
    testkit::WriteBytes(dir + "/LOCAL.JLR", old.jlr);
    const UndoOutcome outcome = UndoLast();
    EXPECT_EQ(outcome.refused, "");
    EXPECT_EQ(outcome.putBack, 4);
    EXPECT_EQ(outcome.neverWritten, 2);
    ExpectAsBefore();
}

}  // namespace
}  // namespace kestrum::massedit
