/*
 * Registers the subcommand that lists users and carries it out. Parsing the command line merely
 * stores a closure in `chosen`; when that runs, it reads the expression and the field list, scans
 * the user file into a table held in memory, and writes the table in the chosen format once the
 * scan is over.
 */
#include "app/cli/users_command.h"

#include <memory>

#include "app/cli/user_columns.h"
#include "app/cli/user_scan.h"
#include "massedit/age_rule.h"

namespace kestrum::app::cli {

namespace {

struct UsersOptions {
    std::string where = "all";
    std::string fields = kDefaultFields;
    OutputOptions output;
};

int ListUsers(Session& s, const UsersOptions& options) {
    const Expression where = WhereExpression(options.where);
    const std::vector<UserColumn> columns = ColumnsOf(options.fields);
    s.findInstallation();
    Kestrum& k = s.k();
    const host::Date today = massedit::DateOfToday(k.con.TODAY());
    Table table;
    table.columns.push_back("record");
    for (const auto& c : columns) table.columns.push_back(c.name);
    // The where expression decides in the scan, as the menus' criteria do.
    ReadEveryRecord(
        k, s.options().quiet, "Reading users",
        [&](long record, const std::uint8_t* bytes) {
            // The record number comes first and the columns follow in list order, matching the
            // headings set up above.
            std::vector<Cell> row{Cell(record)};
            for (const auto& c : columns) row.push_back(c.value(bytes, today));
            table.rows.push_back(std::move(row));
        },
        where.predicate(), today);
    // The output is set up after the scan has returned, so no rows are written while records are
    // still being read.
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return kDone;
}

}  // namespace

void AddUsersCommand(CLI::App& app, Command& chosen) {
    auto options = std::make_shared<UsersOptions>();
    CLI::App* users = app.add_subcommand("users", "list users: record number and chosen fields");
    users->add_option("--where,-w", options->where, "which users (an expression; default all)")->type_name("EXPR");
    users->add_option("--fields,-f", options->fields,
                      "comma-separated fields (default " + std::string(kDefaultFields) + ")")
        ->type_name("LIST");
    AddOutputOptions(*users, options->output);
    // CLI11 fills the options after this function has returned; the shared pointer in both
    // closures keeps them alive. `chosen` is held by reference and must outlive the parse.
    users->callback([&chosen, options] { chosen = [options](Session& s) { return ListUsers(s, *options); }; });
}

}  // namespace kestrum::app::cli
