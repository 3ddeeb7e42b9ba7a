// The first-run node dialogue on the headless console: what it writes to
// USAGE.CFG, the proposals it makes, and what it refuses.
#include "companions/node_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "tests/testkit/testkit.h"

namespace kestrum::companions {
namespace {

// Drive C: and D: folders, and a working folder as the current directory.
// Nodes are made by giving a directory a TIMELOG.BBS.
class NodeSetUpTest : public ::testing::Test {
protected:
    testkit::TempDir root;
    std::string driveC = root / "c";
    std::string driveD = root / "d";
    std::string work = root / "work";
    std::unique_ptr<testkit::HeadlessContext> ctx;

    void SetUp() override { testkit::WriteBytes(work + "/.keep", ""); }

    void Node(const std::string& drive, const std::string& dir) { testkit::WriteBytes(drive + "/" + dir + "/TIMELOG.BBS", "log"); }

    // Runs the dialogue on the keys; gives what it left in USAGE.CFG.
    std::string Dialogue(const std::string& keys) {
        testkit::ScopedCwd cwd(work);
        ctx = std::make_unique<testkit::HeadlessContext>(
            keys, std::vector<std::string>{"KESTRUM_DRIVE_C=" + driveC, "KESTRUM_DRIVE_D=" + driveD});
        NodeSetUp(ctx->k);
        return testkit::Exists(work + "/USAGE.CFG") ? testkit::ReadBytes(work + "/USAGE.CFG") : "(none)";
    }

    // Runs the dialogue on the keys; gives how the run ended ("returned" when
    // the dialogue came back to the first-run test).
    std::string DialogueEnd(const std::string& keys) {
        try {
            Dialogue(keys);
        } catch (const host::ProgramEnd& end) {
            return end.reason;
        }
        return "returned";
    }

    std::string Screen() const { return ctx->dump(); }
    bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
    // The row that holds `text`, or -1.
    int RowOf(const std::string& text) const {
        for (int r = 0; r < 25; ++r) {
            if (ctx->rowText(r).find(text) != std::string::npos) return r;
        }
        return -1;
    }
};

TEST_F(NodeSetUpTest, OneLineIsWrittenAloneAfterTheNoticeInItsColours) {
    Node(driveC, "RA/NODE1");
    // An entry that is not a number is asked for again.
    EXPECT_EQ(Dialogue("two <Enter> 1 <Enter> C:\\RA\\NODE1\\ <Enter>"), "C:\\RA\\NODE1\r\n");
    EXPECT_FALSE(Shows("Is this the location"));
    EXPECT_EQ(ctx->rowText(0).substr(0, 13), " IMPORTANT!  ");
    EXPECT_EQ(ctx->attrAt(0, 0), 12 + 16 * 15);
    EXPECT_EQ(ctx->rowText(3).substr(0, 71), " KESTRUM v1.02 has a unique feature which allows you to instantly view ");
    EXPECT_EQ(ctx->attrAt(3, 70), 15 + 16 * 1);
    const int question = RowOf("QUESTION:- How many lines do you have? (Include You LOCAL Line)?two");
    ASSERT_GE(question, 0);
    EXPECT_EQ(ctx->attrAt(question, 0), 11);
    const int path = RowOf("QUESTION:- Tell Me The Full PATH (Inc Drive) Of Line 1 ?C:\\RA\\NODE1\\");
    ASSERT_GE(path, 0);
    EXPECT_EQ(ctx->attrAt(path, 0), 10);
}

TEST_F(NodeSetUpTest, ProposalsComeFromLineOneAndTypedDirectoriesLoseOneBackslash) {
    for (const char* dir : {"BBS/LINE1", "BBS/LINE2", "BBS/LINE3", "BBS/LINE4"}) Node(driveC, dir);
    Node(driveD, "NODE3");
    const std::string keys =
        "4 <Enter> C:\\BBS\\LINE1\\ <Enter>"
        " <Space>"                     // line 2: any key but N takes the proposal
        " N D:\\NODE3\\ <Enter>"       // line 3: refused, typed instead
        " y";                          // line 4: proposed from line 1 again
    EXPECT_EQ(Dialogue(keys), "C:\\BBS\\LINE1\r\nC:\\BBS\\LINE2\r\nD:\\NODE3\r\nC:\\BBS\\LINE4\r\n");
    for (const char* shown : {"Is this the location of LINE 2   C:\\BBS\\LINE2",
                              "Is this the location of LINE 3   C:\\BBS\\LINE3",
                              "Is this the location of LINE 4   C:\\BBS\\LINE4",
                              "Please enter the full PATH (inc) Drive of line 3?D:\\NODE3\\"}) {
        EXPECT_TRUE(Shows(shown)) << shown;
    }
    const int proposal = RowOf("Is this the location of LINE 4");
    ASSERT_GE(proposal, 0);
    EXPECT_EQ(ctx->attrAt(proposal, 0), 15);
    EXPECT_EQ(ctx->attrAt(RowOf("Please enter the full PATH"), 0), 14);
}

TEST_F(NodeSetUpTest, TwoDigitLineNumbersReplaceTheLastCharacterOfLineOne) {
    std::string keys = "12 <Enter> C:\\N1 <Enter>";
    std::string expected = "C:\\N1\r\n";
    for (int line = 1; line <= 12; ++line) Node(driveC, "N" + std::to_string(line));
    for (int line = 2; line <= 12; ++line) {
        keys += " <Space>";
        expected += "C:\\N" + std::to_string(line) + "\r\n";
    }
    EXPECT_EQ(Dialogue(keys), expected);
    EXPECT_TRUE(Shows("Is this the location of LINE 12   C:\\N12"));
}

TEST_F(NodeSetUpTest, DirectoriesWithoutATimeLogAreRefusedUntilOneHasIt) {
    Node(driveC, "RA/NODE1");
    Node(driveC, "RA/OTHER");  // NODE2 has no time log, so it is never proposed
    const std::string keys =
        "2 <Enter>"
        " C:\\NOWHERE <Enter> E:\\RA\\NODE1 <Enter> C:\\RA\\NODE1 <Enter>"
        " C:\\RA\\NOPE <Enter> C:\\RA\\OTHER\\ <Enter>";
    EXPECT_EQ(Dialogue(keys), "C:\\RA\\NODE1\r\nC:\\RA\\OTHER\r\n");
    EXPECT_FALSE(Shows("Is this the location"));
    const std::string screen = Screen();
    const std::string lineOne = "WRONG! Line 1 is NOT stored there, Try again!";
    const auto first = screen.find(lineOne);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(screen.find(lineOne, first + 1), std::string::npos) << "an unmapped drive is refused too";
    const int later = RowOf("WRONG! NO VALID line stored there, Try again!");
    ASSERT_GE(later, 0);
    EXPECT_EQ(ctx->attrAt(later, 0), 12 + 16 * 8);
}

TEST_F(NodeSetUpTest, ASmallNAsksForTheDirectoryAndAnOldFileIsReplaced) {
    testkit::WriteBytes(work + "/USAGE.CFG", "OLD CONTENT THAT MUST GO\r\n");
    Node(driveC, "RA/NODE1");
    Node(driveC, "RA/NODE2");
    EXPECT_EQ(Dialogue("2 <Enter> C:\\RA\\NODE1 <Enter> n C:\\RA\\NODE2 <Enter>"), "C:\\RA\\NODE1\r\nC:\\RA\\NODE2\r\n");
}

TEST_F(NodeSetUpTest, TheDialogueCannotBeSkipped) {
    // With no valid directory it keeps asking until the keys run out, and
    // writes nothing for line 1.
    try {
        Dialogue("1 <Enter> C:\\NONE <Enter> C:\\STILL\\NONE <Enter>");
        FAIL() << "the dialogue ended without a valid directory";
    } catch (const host::ProgramEnd& end) {
        EXPECT_EQ(end.reason, "keys-exhausted");
    }
    EXPECT_FALSE(testkit::Exists(work + "/USAGE.CFG"));
}

TEST_F(NodeSetUpTest, AUsageFileThatCannotBeWrittenEndsTheRunWithItsNumber) {
    // The first-run test would find no file and bring the dialogue back for
    // ever; the fatal handler ends it instead, and a half-written file goes.
    namespace fs = std::filesystem;
    Node(driveC, "RA/NODE1");
    Node(driveC, "RA/NODE2");
    const std::string usage = work + "/USAGE.CFG";
    struct Case {
        const char* what;
        std::function<void()> plant;
        long fileSizeLimit;  // 0: none
        const char* reason;
        fs::file_type leftAtName;
    };
    const Case cases[] = {
        {"a folder at the name", [&] { fs::create_directory(usage); }, 0, "fatal 5", fs::file_type::directory},
        {"a dangling symlink at the name", [&] { fs::create_symlink(root / "elsewhere.cfg", usage); }, 0, "fatal 5",
         fs::file_type::symlink},
        // Line 1 and its line end fit in 20 bytes, line 2 does not.
        {"a disk that fills at line 2", [] {}, 20, "fatal 255", fs::file_type::not_found},
    };
    for (const Case& c : cases) {
        c.plant();
        std::optional<testkit::ScopedFileSizeLimit> full;
        if (c.fileSizeLimit > 0) full.emplace(c.fileSizeLimit);
        EXPECT_EQ(DialogueEnd("2 <Enter> C:\\RA\\NODE1 <Enter> <Space>"), c.reason) << c.what;
        full.reset();
        EXPECT_TRUE(Shows("Please use KESTRUM only when no-one is online to your BBS.")) << c.what;
        EXPECT_EQ(fs::symlink_status(usage).type(), c.leftAtName) << c.what;
        EXPECT_FALSE(testkit::Exists(root / "elsewhere.cfg")) << c.what;
        fs::remove(usage);
    }
}

}  // namespace
}  // namespace kestrum::companions
