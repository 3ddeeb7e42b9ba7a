#include "app/cli/log_command.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "massedit/change_journal.h"
#include "massedit/journal_reader.h"

namespace kestrum::app::cli {

namespace {

struct LogOptions {
    bool records = false;
    OutputOptions output;
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

const std::vector<std::string> kRecordColumns = {"change", "record", "offset", "old", "new"};
// "written" counts the RECORD lines on disk, which for a change cut short is
// all there is; "unreadable" the lines in it that are not the journal's.
const std::vector<std::string> kChangeColumns = {"change",    "begun",       "records", "ended",
                                                 "undone-by", "description", "written", "unreadable"};

using massedit::JournalledChange;
using massedit::JournalledRecord;

std::vector<Cell> RecordRow(const JournalledChange& c, const JournalledRecord& r) {
    return {Cell(static_cast<long>(c.id)), Cell(r.record), Cell(r.offset), Cell(Hex(r.oldBytes)), Cell(Hex(r.newBytes))};
}

// Every write of every change, a row as its line is read: a journal holds
// millions of them, none of which is kept. Aligned text reads the journal
// twice, once for the columns' widths.
void ListRecords(Kestrum& k, std::ostream& out, OutputFormat format) {
    std::vector<std::size_t> widths;
    if (format == OutputFormat::Text) {
        ColumnWidths measured(kRecordColumns);
        massedit::ForEachJournalled(
            k, nullptr, [&](const JournalledChange& c, const JournalledRecord& r) { measured.add(RecordRow(c, r)); });
        widths = measured.widths();
    }
    TableWriter table(out, kRecordColumns, format, std::move(widths));
    massedit::ForEachJournalled(
        k, nullptr, [&](const JournalledChange& c, const JournalledRecord& r) { table.add(RecordRow(c, r)); });
    table.end();
}

// The changes, found from the journal's end: a pass for which change undid
// which (a row names the undo that came after it), one for aligned text's
// widths, one to print.
void ListChanges(Kestrum& k, std::ostream& out, OutputFormat format) {
    std::map<int, int> undoneBy;
    massedit::ForEachJournalled(k, [&](const JournalledChange& c) {
        if (c.undoes && c.closed && c.leftAlone == 0) undoneBy[*c.undoes] = c.id;
    });
    const auto row = [&](const JournalledChange& c) {
        const auto undone = undoneBy.find(c.id);
        return std::vector<Cell>{Cell(static_cast<long>(c.id)),
                                 Cell(c.begun),
                                 c.closed ? Cell(c.count) : Cell(),
                                 Cell(c.closed),
                                 undone == undoneBy.end() ? Cell() : Cell(static_cast<long>(undone->second)),
                                 Cell(c.description),
                                 Cell(c.recordLines),
                                 Cell(c.unreadableLines)};
    };
    std::vector<std::size_t> widths;
    if (format == OutputFormat::Text) {
        ColumnWidths measured(kChangeColumns);
        massedit::ForEachJournalled(k, [&](const JournalledChange& c) { measured.add(row(c)); });
        widths = measured.widths();
    }
    TableWriter table(out, kChangeColumns, format, std::move(widths));
    massedit::ForEachJournalled(k, [&](const JournalledChange& c) { table.add(row(c)); });
    table.end();
}

int Log(Session& s, const LogOptions& options) {
    // The journal stands beside the user file: the installation says where.
    s.findInstallation();
    Kestrum& k = s.k();
    if (auto problem = massedit::JournalProblem(k)) throw CommandFailure{kCannotUse, *problem};
    Output output(options.output);
    if (options.records) {
        ListRecords(k, output.stream(), options.output.format());
    } else {
        ListChanges(k, output.stream(), options.output.format());
    }
    output.close();
    return kDone;
}

}  // namespace

void AddLogCommand(CLI::App& app, Command& chosen) {
    auto log = std::make_shared<LogOptions>();
    CLI::App* logCommand = app.add_subcommand("log", "list the changes in the journal KESTRUM.LOG");
    logCommand->add_flag("--records", log->records, "one row per write: record, offset, old and new bytes");
    AddOutputOptions(*logCommand, log->output);
    logCommand->callback([&chosen, log] { chosen = [log](Session& s) { return Log(s, *log); }; });
}

}  // namespace kestrum::app::cli
