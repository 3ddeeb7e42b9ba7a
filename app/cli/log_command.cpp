#include "app/cli/log_command.h"

#include <map>
#include <memory>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "massedit/change_journal.h"

namespace kestrum::app::cli {

namespace {

struct LogOptions {
    bool records = false;
    OutputOptions output;
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

int Log(Session& s, const LogOptions& options) {
    // The journal stands beside the user file: the installation says where.
    s.findInstallation();
    Kestrum& k = s.k();
    if (auto problem = massedit::JournalProblem(k)) throw CommandFailure{kCannotUse, *problem};
    // Without --records only the changes are read, from the journal's end.
    const std::vector<massedit::JournalledChange> changes =
        massedit::ReadJournal(k, options.records ? massedit::kAllRecords : massedit::kNoRecords);
    std::map<int, int> undoneBy;
    for (const auto& c : changes) {
        if (c.undoes && c.closed) undoneBy[*c.undoes] = c.id;
    }
    Table table;
    if (options.records) {
        table.columns = {"change", "record", "offset", "old", "new"};
        for (const auto& c : changes) {
            for (const auto& r : c.records) {
                table.rows.push_back({Cell(static_cast<long>(c.id)), Cell(r.record), Cell(r.offset), Cell(Hex(r.oldBytes)),
                                      Cell(Hex(r.newBytes))});
            }
        }
    } else {
        // "written" counts the RECORD lines on disk, which for a change cut
        // short is all there is; "unreadable" the lines in it that are not
        // the journal's.
        table.columns = {"change", "begun", "records", "ended", "undone-by", "description", "written", "unreadable"};
        for (const auto& c : changes) {
            const auto undone = undoneBy.find(c.id);
            table.rows.push_back({Cell(static_cast<long>(c.id)), Cell(c.begun), c.closed ? Cell(c.count) : Cell(),
                                  Cell(c.closed), undone == undoneBy.end() ? Cell() : Cell(static_cast<long>(undone->second)),
                                  Cell(c.description), Cell(c.recordLines), Cell(c.unreadableLines)});
        }
    }
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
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
