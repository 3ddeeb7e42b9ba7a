// Undo after the user base moved under the change: a record puts back its
// old bytes only while it holds the same user and the change's bytes; a
// base reordered by a pack is refused whole.
#include "massedit/undo_change.h"

#include <gtest/gtest.h>

#include <functional>

#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

namespace R = userbase::UserRecord;
using fixture::At;

constexpr long kUsers = 300;

std::string ThreeHundredUsers() {
    std::vector<fixture::FixtureUser> users(kUsers);
    for (long i = 0; i < kUsers; ++i) {
        users[static_cast<std::size_t>(i)].name = "User " + std::to_string(i);
        users[static_cast<std::size_t>(i)].security = static_cast<std::uint16_t>(10 + i);
    }
    return fixture::EncodeFile(users);
}

// security = 77 for every user, through the journal as a mass change writes it.
void SetEverySecurity(Kestrum& k) {
    rig::RecordingGateFace face;
    auto change = OpenWrite(k, "where all: security = 77", face);
    ASSERT_TRUE(change);
    const userbase::UserFile& file = change->openFile();
    const std::uint8_t bytes[] = {77, 0};
    for (long r = 0; r < kUsers; ++r) change->write(file, r, R::security, bytes, 2);
    change->closeFile(CloseCheck::Checked);
    ASSERT_TRUE(change->end(kUsers));
}

std::string WithoutRecord(const std::string& users, long record) {
    std::string out = users;
    out.erase(static_cast<std::size_t>(record * userbase::kRecordSize), static_cast<std::size_t>(userbase::kRecordSize));
    return out;
}

TEST(UndoAfterTheUserBaseMoved, PutsBackOnlyIntoTheSameUsersRecords) {
    struct Case {
        const char* what;
        // What another program did to the user file after the change.
        std::function<std::string(const std::string& changed)> since;
        bool undone;
        long putBack, otherUser, leftAlone;
    };
    const Case cases[] = {
        // User 67's security was 77 already: 299 records changed.
        {"nothing", [](const std::string& c) { return c; }, true, 299, 0, 0},
        {"a pack removed record 5", [](const std::string& c) { return WithoutRecord(c, 5); }, false, 0, 0, 0},
        {"a pack removed the last record", [](const std::string& c) { return WithoutRecord(c, kUsers - 1); }, true,
         298, 1, 0},
        {"a rename and a log-off", [](const std::string& c) {
             std::string s = fixture::WithBytes(c, At(7, R::name), std::string("\x07" "Renamed", 8));
             return fixture::WithBytes(s, At(9, R::security), std::string("\x05\x00", 2));
         },
         true, 297, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ThreeHundredUsers();
        // Refused, the box waits with its words on the screen: no key is left
        // to close it.
        rig::Installation site(c.undone ? "<Esc> <Esc>" : "", before);
        SetEverySecurity(site.k());
        const std::string since = c.since(site.Users());
        testkit::WriteBytes(site.usersPath(), since);

        const auto last = LastUndoableChange(site.k());
        ASSERT_TRUE(last);
        if (!c.undone) {
            EXPECT_THROW(UndoChange(site.k(), *last), host::ProgramEnd);
            EXPECT_EQ(site.Users(), since) << "a reordered user base is left as it is";
            EXPECT_NE(site.ctx().dump().find("reordered"), std::string::npos) << site.ctx().dump();
            continue;
        }
        const auto outcome = UndoChange(site.k(), *last);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->putBack, c.putBack);
        EXPECT_EQ(outcome->otherUser, c.otherUser);
        EXPECT_EQ(outcome->leftAlone, c.leftAlone);
        const std::string after = site.Users();
        long wrongUser = 0;
        for (long r = 0; r * userbase::kRecordSize < static_cast<long>(after.size()); ++r) {
            const auto at = [&](long offset) { return static_cast<unsigned char>(after[static_cast<std::size_t>(offset)]); };
            const std::string name = after.substr(static_cast<std::size_t>(At(r, R::name)) + 1, at(At(r, R::name)));
            if (name.rfind("User ", 0) != 0) continue;
            const long security = at(At(r, R::security)) + 256 * at(At(r, R::security) + 1);
            const bool someonesOld = security >= 10 && security < 10 + kUsers && security != 77;
            if (someonesOld && security != 10 + std::stol(name.substr(5))) ++wrongUser;
        }
        EXPECT_EQ(wrongUser, 0) << "no user got another user's old security";
    }
}

}  // namespace
}  // namespace kestrum::massedit

namespace kestrum::massedit {
namespace {

// A bit write journalled again because another program wrote its byte
// during the journal's sync holds two lines for one place: only the
// second was stored. Its undo puts that back and counts the first as never
// written, not as a change since.
TEST(UndoOfAByteJournalledTwice, CountsTheLineNeverStoredAsNeverWritten) {
    struct Case {
        const char* what;
        std::string firstOld, firstNew, secondOld, secondNew;  // the two lines, oldest first
        std::string now;                                       // the byte when undone
        std::string after;
        long putBack, neverWritten, leftAlone;
    };
    const Case cases[] = {
        {"journalled again", "\x01", "\x03", "\x05", "\x07", "\x07", "\x05", 1, 1, 0},
        {"written twice by the change", "\x01", "\x03", "\x03", "\x07", "\x07", "\x01", 2, 0, 0},
        {"written again since", "\x01", "\x03", "\x05", "\x07", "\x09", "\x09", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fixture::FixtureUser> users(2);
        users[1].name = "Bo Flags";
        const std::string before = fixture::EncodeFile(users);
        const long at = At(1, R::flagsA);
        rig::Installation site("", fixture::WithBytes(before, at, c.now));
        JournalledChange change;
        change.id = 1;
        change.closed = true;
        auto line = [&](const std::string& o, const std::string& n) {
            return JournalledRecord{1, at, {o.begin(), o.end()}, {n.begin(), n.end()}, "Bo Flags"};
        };
        change.records = {line(c.firstOld, c.firstNew), line(c.secondOld, c.secondNew)};
        rig::RecordingGateFace face;
        auto undo = OpenWrite(site.k(), UndoDescription(change), face);
        ASSERT_TRUE(undo);
        const UndoOutcome outcome = PutBackChange(site.k(), change, *undo);
        ASSERT_TRUE(undo->end(outcome.putBack));
        EXPECT_EQ(outcome.putBack, c.putBack);
        EXPECT_EQ(outcome.neverWritten, c.neverWritten);
        EXPECT_EQ(outcome.leftAlone, c.leftAlone);
        EXPECT_EQ(fixture::Difference(fixture::WithBytes(before, at, c.after), site.Users()), "");
    }
}

}  // namespace
}  // namespace kestrum::massedit
