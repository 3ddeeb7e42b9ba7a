// D and M in the report viewer after a check: the highlighted finding's
// second user deleted, or merged into the first, after a y; any other
// answer writes nothing; Undo takes it back.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"
#include "userbase/user_record.h"

namespace kestrum {
namespace {

namespace L = userbase::RecordLayout;

// From the title to the names check's viewer: Left to the checks menu,
// Down to Names, Enter.
const std::string kNamesViewer = "<Space> <Left> <Down> <Down> <Down> <Down> <Enter> ";

class ViewerActions : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        demo::UserFixture a;
        a.name = "John Smith";
        a.calls = 10;
        a.messagesPosted = 7;
        demo::UserFixture b;
        b.name = "Jon Smith";
        b.calls = 5;
        b.messagesPosted = 3;
        demo::UserFixture c;
        c.name = "Ann Archer";
        c.calls = 1;
        before = UserBytes({a, b, c});
        WriteUsers(before);
    }
    static unsigned long Number(const std::string& users, long record, const userbase::RecordField& f) {
        unsigned long v = 0;
        for (int i = f.size - 1; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(users[static_cast<std::size_t>(record * 1016 + f.offset + i)]);
        }
        return v;
    }
    static bool Deleted(const std::string& users, long record) {
        return (static_cast<unsigned char>(users[static_cast<std::size_t>(record * 1016 + L::attributes1.offset)]) & 1) != 0;
    }
};

TEST_F(ViewerActions, MergeAndDeleteActOnTheHighlightedFindingAndUndoTakesThemBack) {
    struct Case {
        const char* what;
        std::string keys;  // in the viewer
        bool firstDeleted, secondDeleted;
        unsigned long firstCalls;
    };
    const Case cases[] = {
        {"M then y merges Jon into John", "m y <Space> <Esc>", false, true, 15},
        {"D then y deletes Jon", "d y <Space> <Esc>", false, true, 10},
        {"M then n writes nothing", "m n <Esc>", false, false, 10},
        {"D then Escape writes nothing", "d <Esc> <Esc>", false, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers(before);
        std::filesystem::remove(journalPath);
        const testkit::Run run = Start(kNamesViewer + c.keys);
        const std::string now = ReadUsers();
        EXPECT_EQ(Deleted(now, 0), c.firstDeleted);
        EXPECT_EQ(Deleted(now, 1), c.secondDeleted);
        EXPECT_EQ(Number(now, 0, L::calls), c.firstCalls);
        EXPECT_FALSE(Deleted(now, 2)) << "the user of no finding";
        if (c.secondDeleted) {
            testkit::RunOptions undo({}, work, Environment());
            undo.arguments = {"undo", "--yes", "--today", "12-22-2026"};
            EXPECT_EQ(testkit::RunKestrum(undo).exitStatus, 0);
            EXPECT_TRUE(ReadUsers() == before) << "undo puts every byte back";
        } else {
            EXPECT_TRUE(now == before);
        }
    }
}

}  // namespace
}  // namespace kestrum
