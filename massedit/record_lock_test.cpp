// A change of USERS.BBS beside a DOS node under an emulator, played by the
// node-player program: a record the node holds locked (an OFD lock as
// dosemu2 takes it, or a POSIX lock as DOSBox-X does) is waited for, then
// skipped, told and journalled, every other record written; the node sees
// the change's lock while a record is stored; and a node writing its
// records in a loop through a change of every user loses no byte, nor
// does the change. Files of both sizes: written through the shared
// mapping (200 users) and with pwrite (10 users).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "massedit/mass_change.h"
#include "massedit/merge_users.h"
#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "userbase/field_table.h"
#include "tests/testkit/node_player.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

namespace R = userbase::UserRecord;
using rig::At;
using rig::FixtureUser;
constexpr int kCalls = userbase::RecordLayout::calls.offset;

std::vector<FixtureUser> UsersOf(int count) {
    std::vector<FixtureUser> users;
    for (int i = 0; i < count; ++i) users.push_back(FixtureUser{"Node User " + std::to_string(i), 10});
    return users;
}

// A lock wait whose clock moves only as it pauses: two seconds of waiting
// pass at once.
host::LockWait InstantWait() {
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    host::LockWait wait;
    wait.now = [now] { return *now; };
    wait.sleep = [now](std::chrono::milliseconds d) { *now += d; };
    return wait;
}

const userbase::NumberField& Credits() {
    static const userbase::NumberField field{"", R::credits, 15, 2147483647, 4, true};
    return field;
}

MassChange CreditsForEveryone(long value) {
    MassChange change;
    change.what = "credits = " + std::to_string(value);
    change.writes = [w = NumberWrite(Credits(), value)](const RecordBytes&) {
        return FieldWrites{w};
    };
    return change;
}

std::uint32_t Word(const std::string& file, long record, int field) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) {
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[static_cast<std::size_t>(At(record, field) + b)]))
             << (8 * b);
    }
    return v;
}

struct NullSink final : MassChangeSink {};

TEST(RecordLocks, ARecordANodeHoldsIsSkippedToldAndJournalledAndEveryOtherWritten) {
    struct Case {
        const char* what;
        int users;
        long held;
        const char* kind;  // as node-player names it
        bool wholeFile;    // the node locks the whole file, not the record
    };
    const Case cases[] = {
        {"dosemu2's lock on the first record, mapped file", 200, 0, "ofd", false},
        {"dosemu2's lock on a middle record, mapped file", 200, 137, "ofd", false},
        {"DOSBox-X's POSIX lock on the last record, mapped file", 200, 199, "posix", false},
        {"dosemu2's lock on a record, small file", 10, 4, "ofd", false},
        {"DOSBox-X's POSIX lock on a record, small file", 10, 9, "posix", false},
        {"dosemu2's lock on the whole file", 10, -1, "ofd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = rig::EncodeFile(UsersOf(c.users));
        rig::Installation inst("", before);
        const long start = c.wholeFile ? 0 : At(c.held, 0);
        const long length = c.wholeFile ? 0 : userbase::kRecordSize;
        testkit::NodePlayer node({"hold", inst.usersPath(), std::to_string(start), std::to_string(length), c.kind});
        ASSERT_EQ(node.firstLine(), "held");

        rig::RecordingGateFace face;
        face.wait = InstantWait();
        auto session = OpenWrite(inst.k(), "credits = 500", face);
        ASSERT_TRUE(session);
        NullSink sink;
        const MassChangeOutcome outcome =
            RunMassChange(inst.k(), *session, CreditsForEveryone(500), sink, CloseCheck::Checked);
        ASSERT_TRUE(session->end(outcome.changed));
        node.stop();

        const std::string after = inst.Users();
        const long skipped = c.wholeFile ? c.users : 1;
        EXPECT_EQ(session->skippedCount(), skipped);
        EXPECT_EQ(outcome.changed, c.users - skipped);
        for (long r = 0; r < c.users; ++r) {
            const bool held = c.wholeFile || r == c.held;
            EXPECT_EQ(Word(after, r, R::credits), held ? Word(before, r, R::credits) : 500u) << "record " << r;
        }
        const std::string journal = testkit::ReadBytes(inst.site().journalPath);
        const long first = c.wholeFile ? 0 : c.held;
        EXPECT_NE(journal.find("SKIPPED " + std::to_string(first) + " LOCKED NAME Node User " + std::to_string(first) +
                               "\r\n"),
                  std::string::npos)
            << journal;
        ASSERT_FALSE(session->skipped().empty());
        EXPECT_EQ(session->skipped()[0].record, first);
        EXPECT_EQ(session->skipped()[0].why, SkippedRecord::Why::Locked);
    }
}

// A restore writes the file whole: a node's lock anywhere in it refuses it
// after the wait, the file untouched.
TEST(RecordLocks, ARestoreIsRefusedWhileANodeHoldsALockInTheFile) {
    const std::string before = rig::EncodeFile(UsersOf(10));
    rig::Installation inst("", before);
    testkit::NodePlayer node({"hold", inst.usersPath(), std::to_string(At(3, 0)), "1016", "posix"});
    ASSERT_EQ(node.firstLine(), "held");
    rig::RecordingGateFace face;
    face.wait = InstantWait();
    EXPECT_FALSE(OpenWrite(inst.k(), std::string(kRestoreDescription) + "USERS.VEK", face));
    ASSERT_EQ(face.refusals.size(), 1u);
    EXPECT_EQ(face.refusals[0].reason, GateRefusal::Reason::FileLocked);
    EXPECT_NE(face.refusals[0].problem.find("locked by another program"), std::string::npos);
    node.stop();
    rig::RecordingGateFace free;
    EXPECT_TRUE(OpenWrite(inst.k(), std::string(kRestoreDescription) + "USERS.VEK", free));
}

// While a run of records is stored, a node asking F_OFD_GETLK over any of
// them sees a write lock covering it; once stored, nothing.
TEST(RecordLocks, TheNodeSeesTheChangesLockWhileARecordIsWritten) {
    for (int users : {10, 200}) {
        SCOPED_TRACE(users);
        rig::Installation inst("", rig::EncodeFile(UsersOf(users)));
        rig::RecordingGateFace face;
        auto session = OpenWrite(inst.k(), "credits = 7", face);
        ASSERT_TRUE(session);
        std::vector<std::string> seen;
        const std::string path = inst.usersPath();
        session->setWhileLocked([&](long first, long last) {
            for (long r : {first, (first + last) / 2, last}) {
                seen.push_back(testkit::ProbeLock(path, At(r, 0), userbase::kRecordSize));
            }
        });
        NullSink sink;
        RunMassChange(inst.k(), *session, CreditsForEveryone(7), sink, CloseCheck::Checked);
        ASSERT_TRUE(session->end(users));
        ASSERT_FALSE(seen.empty());
        for (const std::string& s : seen) EXPECT_EQ(s.rfind("write ", 0), 0u) << s;
        EXPECT_EQ(testkit::ProbeLock(path, 0, 0), "free");
    }
}

// A node reads, pauses and writes back whole records under its locks in a
// loop while the change sets every user's credits again and again: the
// node never finds its record written under its lock, its own field holds
// its last pass, every user ends with the change's last credits, and no
// other byte moved.
TEST(RecordLocks, ANodeWritingInALoopAndAChangeOfEveryUserLoseNoByte) {
    constexpr int kUsers = 200;
    const std::string before = rig::EncodeFile(UsersOf(kUsers));
    rig::Installation inst("", before);
    const std::vector<long> nodeRecords{0, 1, 63, 64, 127, 199};
    std::vector<std::string> arguments{"write-loop", inst.usersPath(), std::to_string(kCalls)};
    for (long r : nodeRecords) arguments.push_back(std::to_string(r));
    testkit::NodePlayer node(arguments);
    ASSERT_EQ(node.firstLine(), "started");
    constexpr int kRounds = 40;
    long last = 0;
    for (int round = 1; round <= kRounds; ++round) {
        last = 1000 + round;
        rig::RecordingGateFace face;
        auto session = OpenWrite(inst.k(), "credits", face);
        ASSERT_TRUE(session);
        NullSink sink;
        const MassChangeOutcome done =
            RunMassChange(inst.k(), *session, CreditsForEveryone(last), sink, CloseCheck::Checked);
        ASSERT_TRUE(session->end(done.changed));
        EXPECT_EQ(session->skippedCount(), 0);
    }
    const std::string said = node.stop();
    EXPECT_EQ(said.find("written under lock"), std::string::npos) << said;

    const std::string after = inst.Users();
    std::string expected = before;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        long record = 0;
        unsigned pass = 0;
        if (std::sscanf(line.c_str(), "record %ld pass %u", &record, &pass) != 2) continue;
        EXPECT_GT(pass, 0u) << "the node wrote record " << record;
        EXPECT_EQ(Word(after, record, kCalls), pass) << "record " << record << ": the node's last pass";
        std::string word(4, '\0');
        for (int b = 0; b < 4; ++b) word[static_cast<std::size_t>(b)] = static_cast<char>(pass >> (8 * b));
        expected = rig::WithBytes(expected, At(record, kCalls), word);
    }
    for (long r = 0; r < kUsers; ++r) {
        std::string word(4, '\0');
        for (int b = 0; b < 4; ++b) word[static_cast<std::size_t>(b)] = static_cast<char>(last >> (8 * b));
        expected = rig::WithBytes(expected, At(r, R::credits), word);
    }
    EXPECT_EQ(rig::Difference(expected, after), "");
}

// One write spans two fields of a record and the fields between them; a
// node writes a field after the change read the record and before it
// stores. A field in between stays as the node wrote it; a field the
// change writes is the change's, whole: never some bytes of each.
TEST(RecordLocks, AFieldBetweenTwoOfOneWriteStaysAsANodeWroteIt) {
    struct Case {
        const char* what;
        int nodeField;
        bool nodeKeeps;
    };
    const Case cases[] = {{"a field in between", kCalls, true}, {"a field the change writes", R::credits, false}};
    const std::string credits("\x07\x01\0\0", 4);
    const std::string uploads("\x09\0\0\0", 4);
    const std::string nodes("\x2a\0\0\x01", 4);
    for (const int users : {200, 10}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(users) + " users, " + c.what);
            const std::string before = rig::EncodeFile(UsersOf(users));
            rig::Installation inst("", before);
            rig::RecordingGateFace face;
            auto session = OpenWrite(inst.k(), "credits and uploads", face);
            ASSERT_TRUE(session);
            const userbase::UserFile& file = session->openFile();
            const long from = At(1, R::credits);
            const long to = At(1, userbase::RecordLayout::uploads.offset) + 4;
            std::string span = before.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            span.replace(0, 4, credits);
            span.replace(span.size() - 4, 4, uploads);
            session->writeAt(file, 1, from, reinterpret_cast<const std::uint8_t*>(span.data()),
                             static_cast<int>(span.size()));
            {
                // The node, after the change read the record.
                const int fd = ::open(inst.usersPath().c_str(), O_WRONLY);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::pwrite(fd, nodes.data(), 4, At(1, c.nodeField)), 4);
                ::close(fd);
            }
            session->closeFile(CloseCheck::Checked);
            ASSERT_TRUE(session->end(1));
            std::string expected = c.nodeKeeps ? rig::WithBytes(before, At(1, c.nodeField), nodes) : before;
            expected = rig::WithBytes(expected, from, credits);
            expected = rig::WithBytes(expected, to - 4, uploads);
            EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
        }
    }
}

// A merge writes two records as one act: a node holding either leaves
// both as they were, never half a merge.
TEST(RecordLocks, AMergeWithARecordANodeHoldsLeavesBothAlone) {
    for (const long held : {2L, 5L}) {
        SCOPED_TRACE(held);
        std::string before = rig::EncodeFile(UsersOf(10));
        // Counts that add up within their fields.
        for (const long r : {2L, 5L}) before = rig::WithBytes(before, At(r, R::credits), std::string(44, '\0'));
        rig::Installation inst("", before);
        testkit::NodePlayer node({"hold", inst.usersPath(), std::to_string(At(held, 0)),
                                  std::to_string(userbase::kRecordSize), "ofd"});
        ASSERT_EQ(node.firstLine(), "held");
        rig::RecordingGateFace face;
        face.wait = InstantWait();
        auto session = OpenWrite(inst.k(), "merge", face);
        ASSERT_TRUE(session);
        const ActedOn acted = MergeUsers(inst.k(), *session, 2, 5, host::Date{12, 22, 2026});
        ASSERT_TRUE(session->end(acted.changed));
        node.stop();
        EXPECT_EQ(acted.refused, "");
        EXPECT_EQ(acted.changed, 0);
        EXPECT_EQ(session->skippedCount(), 1);
        EXPECT_TRUE(inst.Users() == before) << rig::Difference(before, inst.Users());
    }
}

}  // namespace
}  // namespace kestrum::massedit
