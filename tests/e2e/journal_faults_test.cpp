// The journal under a sysop's worst day: a change of 65,535 users killed or
// signalled at several points. Whatever the moment, every record whose bytes
// changed has its RECORD line (the line reaches the disk before the bytes),
// no line is torn, and an undo afterwards gives back the user file as it
// was before the change.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;

constexpr long kUsers = 65535;

struct Line {
    std::string oldHex;
    std::string newHex;
};

struct JournalLines {
    std::map<long, Line> records;  // by offset, of the last change
    int torn = 0;                  // lines that are not the journal's, but a last one cut by a kill
    bool ended = false;
};

JournalLines ReadLines(const std::string& text) {
    JournalLines out;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A line without its line end was cut by the kill; it is the only one
    // allowed to be incomplete.
    const bool lastCut = !text.empty() && text.back() != '\n';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(" BEGIN #") == 19) {
            out.records.clear();
            out.ended = false;
            continue;
        }
        if (line.find(" END #") == 19) {
            out.ended = true;
            continue;
        }
        std::istringstream words(line);
        std::string record, offsetWord, oldWord, newWord, nameWord;
        long number = -1, offset = -1;
        Line l;
        const bool whole = (words >> record >> number >> offsetWord >> offset >> oldWord >> l.oldHex >> newWord >>
                            l.newHex >> nameWord) &&
                           record == "RECORD" && l.oldHex.size() == 8 && l.newHex.size() == 8 && nameWord == "NAME";
        if (whole) {
            out.records[offset] = l;
        } else if (!(lastCut && i + 1 == lines.size())) {
            ++out.torn;
        }
    }
    return out;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

class JournalUnderFaults : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        std::vector<massedit::fixture::FixtureUser> users(static_cast<std::size_t>(kUsers));
        for (std::size_t i = 0; i < users.size(); ++i) users[i].name = "User " + std::to_string(i);
        before = massedit::fixture::EncodeFile(users);
    }
    std::string Journal() const { return testkit::ReadBytes(journalPath); }
    // Waits until the journal holds at least `bytes`, or the run has ended.
    void WaitForJournal(std::size_t bytes, pid_t pid) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(journalPath, ec);
            if (!ec && size >= bytes) return;
            if (::kill(pid, 0) != 0) return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

TEST_F(JournalUnderFaults, EveryChangedRecordHasItsLineWhereverTheChangeIsStopped) {
    struct Case {
        const char* what;
        int signal;
        std::size_t journalBytes;  // how far the journal has come when it arrives
    };
    const Case cases[] = {
        {"KILL at the start", SIGKILL, 1},          {"KILL after a batch", SIGKILL, 1200000},
        {"KILL late", SIGKILL, 3500000},             {"QUIT after a batch", SIGQUIT, 1200000},
        {"TERM late", SIGTERM, 3000000},             {"INT at the start", SIGINT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work);
        std::filesystem::remove(journalPath);
        MakeWorkFolder(work);
        WriteUsers(before);

        testkit::RunOptions options({}, work, Environment());
        options.arguments = std::vector<std::string>{"set", "credits=500", "--where", "all", "--yes", "--today",
                                                     "12-22-2026"};
        testkit::StartedRun run(options);
        WaitForJournal(c.journalBytes, run.pid());
        ::kill(run.pid(), c.signal);
        const testkit::Run ended = run.wait();

        const std::string after = ReadUsers();
        ASSERT_EQ(after.size(), before.size());
        const JournalLines journal = ReadLines(Journal());
        EXPECT_EQ(journal.torn, 0);
        long changed = 0, lost = 0, wrong = 0;
        for (long r = 0; r < kUsers; ++r) {
            const long at = massedit::fixture::At(r, R::credits);
            const std::string was = before.substr(static_cast<std::size_t>(at), 4);
            const std::string now = after.substr(static_cast<std::size_t>(at), 4);
            const auto line = journal.records.find(at);
            if (now != was) {
                ++changed;
                if (line == journal.records.end()) {
                    ++lost;
                } else if (line->second.oldHex != Hex(was) || line->second.newHex != Hex(now)) {
                    ++wrong;
                }
            } else if (line != journal.records.end() && c.signal != SIGKILL) {
                // A signal ends the run at a safe point: what the journal
                // holds was stored.
                ++wrong;
            }
        }
        EXPECT_EQ(lost, 0) << changed << " records changed";
        EXPECT_EQ(wrong, 0);
        if (!journal.ended) {
            EXPECT_NE(ended.exitStatus, 0) << "a change cut short is not reported as done";
        }

        const testkit::Run undo = Command({"undo", "--yes", "--today", "12-22-2026"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
        EXPECT_TRUE(ReadUsers() == before) << "the undo of the change cut short gives back every record";
    }
}

}  // namespace
}  // namespace kestrum
