// KESTRUM.LOG of any content: ReadJournal reads it without a crash and
// keeps only well-formed records, told before the change they belong to; a
// walk from the end ends, and each change it finds reads back from where
// it says its BEGIN stands; and whatever the journal held, the next change
// starts on a line of its own and reads back whole as the last change.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/scratch_files.h"
#include "massedit/change_journal.h"
#include "massedit/journal_reader.h"
#include "tests/testkit/testkit.h"

namespace {

using kestrum::fuzz::Require;
namespace massedit = kestrum::massedit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool inScratch = ::chdir(kestrum::fuzz::ScratchFolder().c_str()) == 0;
    Require(inScratch, "the journal is read in a scratch folder");
    kestrum::fuzz::RewriteFile(kestrum::fuzz::ScratchFolder() + "/" + massedit::kJournalFile, data, size);
    kestrum::testkit::HeadlessContext ctx("", {}, kestrum::host::Date{12, 22, 2026});

    for (const massedit::JournalledChange& c : massedit::ReadJournal(ctx.k)) {
        Require(c.id > 0, "a change's number is positive");
        for (const massedit::JournalledRecord& r : c.records) {
            Require(r.oldBytes.size() == r.newBytes.size(), "old and new bytes are as many");
            Require(r.record >= 0 && r.offset >= 0, "no record or offset is negative");
        }
    }
    std::vector<int> toldFor;  // the changes of the records told since the last change
    massedit::ForEachJournalled(
        ctx.k,
        [&](const massedit::JournalledChange& c) {
            for (const int id : toldFor) Require(id == c.id, "a change's records are told before it");
            toldFor.clear();
        },
        [&](const massedit::JournalledChange& c, const massedit::JournalledRecord&) { toldFor.push_back(c.id); });
    Require(toldFor.empty(), "no record is told after the last change");
    massedit::ForEachChangeFromTheEnd(ctx.k, [&](const massedit::ChangeFromTheEnd& found) {
        Require(massedit::WithRecords(found).id == found.change.id, "a change found from the end is where it says");
        return true;
    });
    (void)massedit::JournalProblem(ctx.k);
    (void)massedit::LastUndoableChange(ctx.k);

    auto journal = massedit::ChangeJournal::Begin(ctx.k, "fuzzed next");
    Require(journal.has_value(), "a journal file can always be appended to");
    const std::uint8_t oldBytes[] = {1, 2}, newBytes[] = {3, 4};
    journal->record(7, "Ann Able", 7 * 1016 + 450, oldBytes, newBytes, 2);
    Require(journal->end(1), "the change is written whole");
    const int id = journal->id();
    Require(id > 0, "the next number is positive");

    const std::vector<massedit::JournalledChange> after = massedit::ReadJournal(ctx.k);
    Require(!after.empty(), "the change just made is read back");
    const massedit::JournalledChange& last = after.back();
    Require(last.id == id && last.description == "fuzzed next", "it is the last change");
    Require(last.closed && last.count == 1, "with its END line");
    Require(last.records.size() == 1 && last.records[0].name == "Ann Able", "and its record");
    Require(last.unreadableLines == 0, "nothing of the bytes before it is taken into it");
    const std::vector<massedit::JournalledChange> listed = massedit::ReadJournal(ctx.k, massedit::kNoRecords);
    Require(!listed.empty() && listed.back().id == id && listed.back().closed && listed.back().recordLines == 1,
            "the list read from the end ends with it too");
    return 0;
}
