// The mass-change engine and the write gate without a face: each operation
// through a recording sink (the outcome, the sink's calls, the bytes and
// the journal's lines), and the gate's order and refusals through a
// recording face.
#include "massedit/mass_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/all_users_flags.h"
#include "massedit/attribute_change.h"
#include "massedit/flag_editor.h"
#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "massedit/undo_change.h"
#include "host/environment.h"
#include "userbase/field_table.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

using rig::At;
using rig::FixtureUser;

// Four users in file order, so records 0 to 3. The second value is the one SecurityIs matches: 10
// takes records 0, 2 and 3, and 20 takes record 1 alone. Cy, record 2, starts with a flag and an
// attribute bit on, which lets a case select a user without changing them.
std::vector<FixtureUser> Users() {
    FixtureUser flagged{"Cy Flagged", 10};
    flagged.flags = {255, 0, 0, 1};
    flagged.attributes1 = 0x04;
    return {{"Al Ten", 10}, {"Bo Twenty", 20}, flagged, {"Di Ten", 10}};
}

// What the sink was told: "record:changes" for each selected user.
struct RecordingSink final : MassChangeSink {
    // Starts at -1, so a run that never calls starting() fails the check for 4 instead of passing
    // by chance.
    long users = -1;
    long steps = 0;
    std::vector<std::string> calls;
    void starting(long n) override { users = n; }
    void selected(const userbase::UserFile&, long record, const std::uint8_t*, bool changes) override {
        calls.push_back(std::to_string(record) + (changes ? ":changes" : ":as is"));
    }
    void step(long) override { ++steps; }
};

// A predicate of one condition on the field named "security" in the field table. A MassChange
// whose `which` is left untouched has no condition at all, and the cases below expect it to take
// all four users.
Predicate SecurityIs(long value) {
    Predicate p;
    p.number(userbase::EditableNamed(userbase::EditKind::Number, "security")->number, Predicate::Op::Equal, value);
    return p;
}

// One row of the table. `change` is a function, so each MassChange is built only when its row
// runs.
struct EngineCase {
    const char* what;
    std::function<MassChange()> change;
    // Rows give three numbers, which leaves leftAlone at 0; the loop does not compare it.
    MassChangeOutcome outcome;  // users, selected, changed
    std::vector<std::string> calls;
    // Every changed record's bytes after the change, as offset and bytes.
    std::vector<std::pair<long, std::string>> written;
};

// Builds a string from byte values, zeros included, where a plain literal would end at its first
// zero. B({0xF4, 1, 0, 0}) is 244 + 1 * 256 = 500, low byte first.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Each row runs on a fresh installation: first the plan, then the real change through the gate.
// Both must tell their sinks the same, and the file and journal are then compared with the row.
TEST(MassChangeEngine, EachOperationTellsItsSinkAndWritesOneJournalLineARecord) {
    // The rows' lambdas capture this by reference, so it has to outlive `cases`.
    const userbase::NumberField& credits = userbase::EditableNamed(userbase::EditKind::Number, "credits")->number;
    const userbase::AttributeSwitch deleted{userbase::UserRecord::attributes1, 0x01};
    const userbase::AttributeSwitch third{userbase::UserRecord::attributes1, 0x04};
    const std::vector<EngineCase> cases = {
        {"credits = 500 where security = 10",
         [&] {
             MassChange c;
             c.which = SecurityIs(10);
             // NumberWrite is worked out once, when the row's change is built, and the lambda
             // keeps its own copy: what is written does not depend on the user's bytes.
             c.writes = [w = NumberWrite(credits, 500)](const RecordBytes&) { return FieldWrites{w}; };
             return c;
         },
         {4, 3, 3},
         {"0:changes", "2:changes", "3:changes"},
         {{At(0, credits.offset), B({0xF4, 1, 0, 0})}, {At(2, credits.offset), B({0xF4, 1, 0, 0})},
          {At(3, credits.offset), B({0xF4, 1, 0, 0})}}},
        {"a switch on that one user already has",
         [&] {
             MassChange c;
             // SwitchWrites is given the user's bytes. Record 2 already has 0x04, so it counts as
             // selected (4) but not as changed (3), and no bytes are expected for it under
             // `written`.
             c.writes = [third](const RecordBytes& u) { return SwitchWrites(u, third, console::Switch::On); };
             return c;
         },
         {4, 4, 3},
         {"0:changes", "1:changes", "2:as is", "3:changes"},
         {{At(0, third.offset), B({4})}, {At(1, third.offset), B({4})}, {At(3, third.offset), B({4})}}},
        {"a switch toggled for security 20",
         [&] {
             MassChange c;
             c.which = SecurityIs(20);
             // Record 1 starts with the bit clear, so the toggle turns it on: 0 becomes 1.
             c.writes = [deleted](const RecordBytes& u) { return SwitchWrites(u, deleted, console::Switch::Toggle); };
             return c;
         },
         {4, 1, 1},
         {"1:changes"},
         {{At(1, deleted.offset), B({1})}}},
        {"flag D1 off: only the one who has it changes",
         [&] {
             MassChange c;
             // The same write goes to all four users, and the byte it meets decides who changes:
             // record 2's D byte goes from 1 to 0, while the others hold 0 there already.
             c.writes = [w = FlagWrite(FlagRowOf('D', false), 0)](const RecordBytes&) { return FieldWrites{w}; };
             return c;
         },
         {4, 4, 1},
         {"0:as is", "1:as is", "2:changes", "3:as is"},
         {{At(2, userbase::UserRecord::flagsD), B({0})}}},
        {"every flag on: four bytes, one line a record",
         [&] {
             MassChange c;
             // The four flag bytes lie side by side from flagsA. Record 2 changes too, although
             // its first byte is 255 already, since the other three are not.
             c.writes = [](const RecordBytes&) { return AllFlagsWrites(true); };
             return c;
         },
         {4, 4, 4},
         {"0:changes", "1:changes", "2:changes", "3:changes"},
         {{At(0, userbase::UserRecord::flagsA), B({255, 255, 255, 255})},
          {At(1, userbase::UserRecord::flagsA), B({255, 255, 255, 255})},
          {At(2, userbase::UserRecord::flagsA), B({255, 255, 255, 255})},
          {At(3, userbase::UserRecord::flagsA), B({255, 255, 255, 255})}}},
        {"nobody selected",
         [&] {
             MassChange c;
             // No user has 99. The change is still opened and ended, so the journal must hold one
             // change with a count of 0 and no records.
             c.which = SecurityIs(99);
             c.writes = [w = NumberWrite(credits, 1)](const RecordBytes&) { return FieldWrites{w}; };
             return c;
         },
         {4, 0, 0},
         {},
         {}},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept as the file's bytes before the change; the expected file and the journal's old
        // bytes are both checked against it.
        const std::string before = rig::EncodeFile(Users());
        rig::Installation inst("", before);
        const MassChange change = c.change();

        RecordingSink planned;
        // Planned on the same installation before the gate opens. The file must come out
        // untouched, or the run after it would start from other bytes and the two outcomes could
        // differ.
        const MassChangeOutcome plan = PlanMassChange(inst.k(), change, planned);
        EXPECT_EQ(inst.Users(), before) << "a plan writes nothing";

        rig::RecordingGateFace face;
        auto session = OpenWrite(inst.k(), c.what, face);
        // The row's name serves as the change's description. The assertion has to come before
        // `*session`, which needs an open change.
        ASSERT_TRUE(session);
        RecordingSink sink;
        const MassChangeOutcome outcome = RunMassChange(inst.k(), *session, change, sink, CloseCheck::Checked);
        // The count given here is the one read back as journal[0].count, so the change is ended
        // before the journal is read.
        ASSERT_TRUE(session->end(outcome.changed));

        for (const MassChangeOutcome& o : {plan, outcome}) {
            EXPECT_EQ(o.users, c.outcome.users);
            EXPECT_EQ(o.selected, c.outcome.selected);
            EXPECT_EQ(o.changed, c.outcome.changed);
        }
        EXPECT_EQ(sink.calls, c.calls);
        EXPECT_EQ(planned.calls, c.calls);
        EXPECT_EQ(sink.users, 4);
        // Steps count visited records, not selected ones: 4 even in the row that selects nobody.
        EXPECT_EQ(sink.steps, 4);
        std::string expected = before;
        // The row's bytes are laid over the old file and the whole file is compared, so a byte
        // written anywhere else fails as well.
        for (const auto& [offset, bytes] : c.written) expected = rig::WithBytes(expected, offset, bytes);
        EXPECT_EQ(rig::Difference(expected, inst.Users()), "");

        const std::vector<JournalledChange> journal = ReadJournal(inst.k());
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].count, c.outcome.changed);
        EXPECT_EQ(static_cast<long>(journal[0].records.size()), c.outcome.changed) << "one line a changed record";
        // Offsets in the journal count from the start of the file. At each, the new bytes must be
        // what the file holds now and the old bytes what it held before, which is what an undo
        // relies on.
        for (const JournalledRecord& r : journal[0].records) {
            const std::string now = inst.Users().substr(static_cast<std::size_t>(r.offset), r.newBytes.size());
            EXPECT_EQ(now, std::string(r.newBytes.begin(), r.newBytes.end())) << "record " << r.record;
            EXPECT_EQ(before.substr(static_cast<std::size_t>(r.offset), r.oldBytes.size()),
                      std::string(r.oldBytes.begin(), r.oldBytes.end()));
        }
    }
}

TEST(MassChangeEngine, TwoFieldsOfARecordAreOneWriteAndOneLine) {
    const userbase::NumberField& credits = userbase::EditableNamed(userbase::EditKind::Number, "credits")->number;
    // Far apart: the line holds every byte between.
    const userbase::NumberField& lastDobCheck =
        userbase::EditableNamed(userbase::EditKind::Number, "last-dob-check")->number;
    const std::string before = rig::EncodeFile(Users());
    rig::Installation inst("", before);
    MassChange change;
    change.which = SecurityIs(20);
    // The two writes come back together for one user, and the engine must join them into a single
    // write.
    change.writes = [&](const RecordBytes&) { return FieldWrites{NumberWrite(credits, 7), NumberWrite(lastDobCheck, 30)}; };
    rig::RecordingGateFace face;
    auto session = OpenWrite(inst.k(), "two fields", face);
    ASSERT_TRUE(session);
    RecordingSink sink;
    EXPECT_EQ(RunMassChange(inst.k(), *session, change, sink, CloseCheck::Checked).changed, 1);
    ASSERT_TRUE(session->end(1));
    std::string expected = rig::WithBytes(before, At(1, credits.offset), B({7, 0, 0, 0}));
    expected = rig::WithBytes(expected, At(1, lastDobCheck.offset), B({30}));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "") << "the bytes between are left as they were";
    const auto journal = ReadJournal(inst.k());
    ASSERT_EQ(journal.size(), 1u);
    ASSERT_EQ(journal[0].records.size(), 1u);
    // Taken with min and max, so the test holds whichever of the two fields comes first in the
    // record. The span runs from the lower start to the higher end.
    const int lowest = std::min(credits.offset, lastDobCheck.offset);
    const int highest = std::max(credits.offset + credits.bytes, lastDobCheck.offset + lastDobCheck.bytes);
    EXPECT_EQ(journal[0].records[0].offset, At(1, lowest));
    EXPECT_EQ(journal[0].records[0].newBytes.size(), static_cast<std::size_t>(highest - lowest)) << "the whole span";

    // And an undo puts every byte of it back.
    rig::RecordingGateFace undoFace;
    // An undo is a change of its own and passes the same gate, so the first session has to be
    // ended before this one can open.
    auto undo = OpenWrite(inst.k(), UndoDescription(journal[0]), undoFace);
    ASSERT_TRUE(undo);
    EXPECT_EQ(PutBackChange(inst.k(), journal[0], *undo).putBack, 1);
    ASSERT_TRUE(undo->end(1));
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
}

// ---- the gate ----------------------------------------------------------------------

std::string UseronRecord(const std::string& name, int line) {
    // A record of zeros with the name's length in byte 0, the name from byte 1 and the line number
    // in byte 72.
    std::string r(userbase::kUseronRecordSize, '\0');
    r[0] = static_cast<char>(name.size());
    r.replace(1, name.size(), name);
    r[72] = static_cast<char>(line);
    return r;
}

// Each row arranges an installation, opens the gate once and compares the face's calls in their
// exact order, then the refusal, the backup and the user file.
TEST(WriteGate, OpensInItsOrderAndRefusesWithItsReason) {
    using Reason = GateRefusal::Reason;
    struct Case {
        const char* what;
        std::function<void(rig::Installation&)> arrange;
        bool writeOnLine;
        bool yes;
        bool backupTaken;  // this run took its backup already
        std::vector<std::string> calls;
        // Empty when the gate is expected to open.
        std::optional<Reason> refused;
        bool vekMade;
        // The gate tells a restore or the undo of a pack by this text alone: with the same caller
        // on line and the same answers, an ordinary change goes on to "confirm" while these two
        // are refused.
        std::string description = "";  // the change's, when not `what`
    };
    const auto callerOnLine = [](rig::Installation& inst) {
        testkit::WriteBytes(inst.site().drive + "/RA/USERON.BBS", UseronRecord("Al Ten", 2));
    };
    const std::vector<Case> cases = {
        {"nobody on line, backup already taken", [](rig::Installation&) {}, false, true, true, {"confirm"}, {}, false},
        {"the first write of a run takes the backup",
         [](rig::Installation&) {}, false, true, false, {"confirm", "copy starting", "copy made"}, {}, true},
        {"a caller on line: a change of records leaves theirs alone", callerOnLine, false, true, true,
         {"callers too: 1", "confirm"}, {}, false},
        {"a caller on line: their record written too", callerOnLine, true, true, true, {"callers too: 1", "confirm"},
         {}, false},
        {"a caller on line: a restore is refused", callerOnLine, false, true, true, {"on line: 1", "refused"},
         Reason::CallersOnLine, false, std::string(kRestoreDescription) + "USERS.VEK"},
        {"a caller on line: the undo of a pack is refused", callerOnLine, false, true, true, {"on line: 1", "refused"},
         Reason::CallersOnLine, false, "undo #4 pack of USERS.BBS"},
        {"a caller on line: a restore written anyway", callerOnLine, true, true, true, {"on line: 1", "confirm"}, {},
         false, std::string(kRestoreDescription) + "USERS.VEK"},
        {"USERON.BBS cannot be read",
         [](rig::Installation& inst) {
             // A directory stands where the file should be, so it exists but cannot be read as
             // one. The gate must refuse without asking for the last word.
             std::filesystem::create_directories(inst.site().drive + "/RA/USERON.BBS");
         },
         false, true, true, {"on line unknown", "refused"}, Reason::OnLineUnknown, false},
        {"the last word is no", [](rig::Installation&) {}, false, false, false, {"confirm", "refused"},
         Reason::Declined, false},
        {"a backup setting that cannot be taken",
         [](rig::Installation& inst) {
             // The run has no backup yet, so one is due. The refusal comes after "confirm" but
             // before "copy starting", and no backup file is left behind.
             std::vector<std::string> environment = inst.site().Environment();
             environment.push_back("KESTRUM_KEEP_BACKUPS=lots");
             inst.k().env = host::LookupIn(environment);
         }, false,
         true, false, {"confirm", "refused"}, Reason::KeepSettingBad, false},
        {"the journal cannot be written",
         [](rig::Installation& inst) { std::filesystem::create_directories(inst.site().journalPath); }, false, true,
         true, {"confirm", "refused"}, Reason::JournalUnwritable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = rig::EncodeFile(Users());
        rig::Installation inst("", before);
        // Set before arrange() and OpenWrite, since it decides whether this opening makes a copy.
        inst.k().startupBackupTaken = c.backupTaken;
        c.arrange(inst);
        rig::RecordingGateFace face;
        face.writeOnLine = c.writeOnLine;
        face.yes = c.yes;
        auto session = OpenWrite(inst.k(), c.description.empty() ? c.what : c.description, face);
        EXPECT_EQ(face.calls, c.calls);
        EXPECT_EQ(session.has_value(), !c.refused);
        if (c.refused) {
            ASSERT_EQ(face.refusals.size(), 1u);
            EXPECT_EQ(face.refusals[0].reason, *c.refused);
        }
        // The backup exists only in the row that takes one, and there it must equal the user file
        // byte for byte.
        EXPECT_EQ(std::filesystem::exists(inst.site().backupPath), c.vekMade);
        if (c.vekMade) {
            EXPECT_EQ(testkit::ReadBytes(inst.site().backupPath), before);
        }
        // Opening the gate, or being refused, leaves the user file as it was, even where the face
        // said yes.
        EXPECT_EQ(inst.Users(), before);
        if (session) {
            // An opened change is ended although it wrote nothing, with a count of 0.
            EXPECT_TRUE(session->end(0));
        }
    }
}

// Three openings on one installation: the first holds the gate, the second is turned away, and the
// third gets in after the first has ended.
TEST(WriteGate, ASecondWriterIsRefusedWhileTheFirstHoldsTheGate) {
    rig::Installation inst("", rig::EncodeFile(Users()));
    rig::RecordingGateFace first;
    auto holding = OpenWrite(inst.k(), "first", first);
    ASSERT_TRUE(holding);
    rig::RecordingGateFace second;
    EXPECT_FALSE(OpenWrite(inst.k(), "second", second));
    ASSERT_EQ(second.refusals.size(), 1u);
    EXPECT_EQ(second.refusals[0].reason, GateRefusal::Reason::WriterBusy);
    EXPECT_TRUE(second.calls == std::vector<std::string>{"refused"}) << "refused before USERON.BBS is read";
    EXPECT_TRUE(holding->end(0));
    // `holding` is still in scope here, so it is end() that frees the gate, not the session's
    // destruction.
    rig::RecordingGateFace third;
    auto after = OpenWrite(inst.k(), "third", third);
    EXPECT_TRUE(after) << "free again once the first change ended";
    if (after) {
        EXPECT_TRUE(after->end(0));
    }
}

}  // namespace
}  // namespace kestrum::massedit
