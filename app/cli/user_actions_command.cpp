/*
 * Carries out `delete` and `merge` on users named by record number. Both go through the same
 * steps: turn the words into numbers, find the installation, read the records as they stand, and
 * ask the engine whether it refuses. A dry run then prints a table and stops; otherwise OpenWrite
 * gives the session to write in, the engine makes the change, and EndChange closes it before the
 * result is told. The records read at the start serve the checks and the names in messages, while
 * the engine is given only record numbers.
 */
#include "app/cli/user_actions_command.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "app/cli/user_columns.h"
#include "app/cli/write_gate.h"
#include "host/environment.h"
#include "massedit/age_rule.h"
#include "massedit/merge_users.h"
#include "userbase/field_table.h"
#include "userbase/user_file.h"

namespace kestrum::app::cli {

namespace {

// What the parse fills in for one command. The records stay text so that RecordOf can quote a bad
// one in its message.
struct ActionOptions {
    std::vector<std::string> records;
    WriteOptions write;
    OutputOptions output;
};

constexpr long kLargestRecord = 99999999;

// Called before the installation is looked for, so a mistyped number is told without opening a
// file.
long RecordOf(const std::string& command, const std::string& text) {
    const auto record = host::WholeNumberUpTo(text, kLargestRecord);
    if (!record) throw CommandFailure{kBadCommandLine, command + ": \"" + text + "\" is not a record number"};
    return *record;
}

// Each record's bytes as the file holds them now, or nothing past its end.
std::vector<std::optional<massedit::RecordBytesArray>> ReadRecords(Kestrum& k, const std::vector<long>& records,
                                                                    long& users) {
    // Entries line up with `records` by index, so a number given twice is read twice. Numbers
    // start at 0: with 10 users, 9 is the last one read and 10 gives an empty entry. The file is
    // closed again before any write is opened.
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    users = userbase::UserCount(k, file);
    std::vector<std::optional<massedit::RecordBytesArray>> read;
    for (long r : records) {
        if (r < 0 || r >= users) {
            read.emplace_back();
            continue;
        }
        massedit::RecordBytesArray bytes{};
        userbase::ReadBytes(k, file, userbase::RecordOffset(r, 0), bytes.data(), static_cast<int>(bytes.size()));
        read.emplace_back(bytes);
    }
    userbase::CloseUserFile(k, file);
    return read;
}

bool IsDeleted(const massedit::RecordBytesArray& r) {
    // The switch is looked up by name, so the field table must keep an entry called "deleted".
    return userbase::SwitchIn(r.data(), userbase::EditableNamed(userbase::EditKind::Switch, "deleted")->sw);
}

void Print(const OutputOptions& options, const Table& table) {
    Output output(options);
    WriteTable(output.stream(), table, options.format());
    output.close();
}

std::string Named(const massedit::RecordBytesArray& r, long record) {
    const Cell name = NameCell(r.data());
    return "record " + std::to_string(record) + " (" + CellText(name) + ")";
}

int Delete(Session& s, const ActionOptions& options) {
    std::vector<long> records;
    for (const auto& text : options.records) records.push_back(RecordOf("delete", text));
    s.findInstallation();
    Kestrum& k = s.k();
    long users = 0;
    const auto read = ReadRecords(k, records, users);
    // Must come before the loop below, which takes read[i] as present: a number outside the file
    // has an empty entry and has to be refused here.
    if (const std::string why = massedit::DeleteRefusal(users, records); !why.empty()) {
        throw CommandFailure{kBadCommandLine, "delete: " + why + "; nothing written"};
    }
    Table table;
    table.columns = {"record", "name", "deleted-already"};
    std::string who;
    for (std::size_t i = 0; i < records.size(); ++i) {
        table.rows.push_back({Cell(records[i]), NameCell(read[i]->data()), Cell(IsDeleted(*read[i]))});
        who += (who.empty() ? "" : ", ") + Named(*read[i], records[i]);
    }
    if (options.write.dryRun) {
        Print(options.output, table);
        // Goes to standard error to stay out of a table meant for another program, and --quiet
        // drops it.
        if (!s.options().quiet) std::cerr << "Would mark deleted: " << who << "; nothing written.\n";
        return kDone;
    }
    auto session = OpenWrite(s, options.write, "Mark deleted " + who, "delete of records " + [&] {
        std::string list;
        for (long r : records) list += (list.empty() ? "" : ", ") + std::to_string(r);
        return list;
    }());
    // No session means there is nothing to carry out, which is a normal end and not a failure.
    if (!session) return kDone;
    const massedit::ActedOn acted = massedit::DeleteUsers(k, *session, records);
    // Comes before the refusal is looked at, so the change is closed with its count whether or not
    // the engine refused.
    EndChange(*session, acted.changed);
    if (!acted.refused.empty()) throw CommandFailure{kCannotUse, "delete: " + acted.refused + "; nothing written"};
    // Those marked: not one that was so already, nor a caller's on line.
    std::string marked;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (std::find(acted.written.begin(), acted.written.end(), records[i]) == acted.written.end()) continue;
        marked += (marked.empty() ? "" : ", ") + Named(*read[i], records[i]);
    }
    std::cout << "Marked " << acted.changed << (acted.changed == 1 ? " user" : " users") << " deleted"
              << (marked.empty() ? "" : ": " + marked) << "\n";
    return kDone;
}

int Merge(Session& s, const ActionOptions& options) {
    // The parser asks for two words as well; this check keeps the two indexes below valid whoever
    // calls.
    if (options.records.size() != 2) throw CommandFailure{kBadCommandLine, "merge: KEEP and DROP, two record numbers"};
    const long keep = RecordOf("merge", options.records[0]);
    const long drop = RecordOf("merge", options.records[1]);
    s.findInstallation();
    Kestrum& k = s.k();
    long users = 0;
    const auto read = ReadRecords(k, {keep, drop}, users);
    // read[0] is tested first because KEEP may lie past the end of the file. MergeRefusal has to
    // turn down such a number for either record, as both entries are used unchecked from here on.
    if (const std::string why = massedit::MergeRefusal(users, keep, drop, read[0] && IsDeleted(*read[0]));
        !why.empty()) {
        throw CommandFailure{kBadCommandLine, "merge: " + why + "; nothing written"};
    }
    const host::Date today = massedit::DateOfToday(k.con.TODAY());
    // A trial merge in memory, so a pair that cannot be merged is told before OpenWrite, and in a
    // dry run too. Only its failure is used; MergeUsers gets the same date and the record numbers.
    const auto merged = massedit::MergedRecord(*read[0], *read[1], today);
    if (const auto* why = std::get_if<std::string>(&merged)) {
        throw CommandFailure{kCannotUse, "merge: " + *why + "; nothing written"};
    }
    const std::string what = Named(*read[1], drop) + " into " + Named(*read[0], keep);
    if (options.write.dryRun) {
        Table table;
        table.columns = {"record", "name", "becomes"};
        table.rows.push_back({Cell(keep), NameCell(read[0]->data()), Cell(std::string("kept, with the other's counts"))});
        table.rows.push_back({Cell(drop), NameCell(read[1]->data()), Cell(std::string("deleted"))});
        Print(options.output, table);
        if (!s.options().quiet) std::cerr << "Would merge " << what << "; nothing written.\n";
        return kDone;
    }
    auto session = OpenWrite(s, options.write, "Merge " + what,
                             "merge of record " + std::to_string(drop) + " into record " + std::to_string(keep));
    if (!session) return kDone;
    const massedit::ActedOn acted = massedit::MergeUsers(k, *session, keep, drop, today);
    EndChange(*session, acted.changed);
    if (!acted.refused.empty()) throw CommandFailure{kCannotUse, "merge: " + acted.refused + "; nothing written"};
    // Nothing changed and nothing refused: this is told as a caller's record left alone and ends
    // with kDone.
    if (acted.changed == 0) {
        std::cout << "Not merged, a caller's record on line: " << what << "\n";
        return kDone;
    }
    std::cout << "Merged " << what << "\n";
    return kDone;
}

}  // namespace

void AddUserActionCommands(CLI::App& app, Command& chosen) {
    {
        // Shared because the options must outlive this function: the parse writes into them and
        // the stored command reads them afterwards. Each command has its own set, so the records
        // of `delete` and `merge` do not mix.
        auto options = std::make_shared<ActionOptions>();
        CLI::App* command = app.add_subcommand("delete", "mark users deleted, by record number");
        command->add_option("records", options->records, "RECORD...")->required();
        AddWriteOptions(*command, options->write);
        AddOutputOptions(*command, options->output);
        command->callback([&chosen, options] { chosen = [options](Session& s) { return Delete(s, *options); }; });
    }
    {
        auto options = std::make_shared<ActionOptions>();
        CLI::App* command = app.add_subcommand("merge", "merge the user of DROP into the user of KEEP, DROP deleted");
        command->add_option("records", options->records, "KEEP DROP")->required()->expected(2);
        AddWriteOptions(*command, options->write);
        AddOutputOptions(*command, options->output);
        command->callback([&chosen, options] { chosen = [options](Session& s) { return Merge(s, *options); }; });
    }
}

}  // namespace kestrum::app::cli
