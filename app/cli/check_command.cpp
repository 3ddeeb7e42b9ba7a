/*
 * Resolves check names against a fixed table, runs the chosen checks one after another and gathers
 * their findings into one table. Parsing only stores a closure over the options; when that runs,
 * RunChecks writes a check's report first and then makes a second pass to collect its findings.
 * Rows from the checks share one Table, which is printed after the last check, while counts go to
 * standard error as the checks finish. A failure throws CommandFailure out of the loop, so no
 * table is printed then, though reports written by earlier checks stay.
 */
#include "app/cli/check_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/cli/progress_bar.h"
#include "app/cli/user_fields.h"
#include "checks/check_driver.h"
#include "checks/check_findings.h"
#include "checks/report.h"
#include "host/screen_text.h"

namespace kestrum::app::cli {

namespace {

// The pointer serves as the check's identity: ChecksNamed compares it to tell whether a check has
// been chosen already.
struct NamedCheck {
    std::string_view name;
    const checks::CheckDefinition* check;
};

// In the checks menu's order, which `all` runs them in.
constexpr NamedCheck kNamedChecks[] = {
    {"voice", &checks::kVoicePhoneCheck}, {"dob", &checks::kBirthDateCheck},  {"birthday", &checks::kBirthdayCheck},
    {"data", &checks::kDataPhoneCheck},   {"names", &checks::kNamesCheck},    {"handles", &checks::kHandlesCheck},
    {"garbage", &checks::kGarbageCheck},  {"password", &checks::kPasswordCheck},
};

struct CheckOptions {
    std::vector<std::string> names;
    bool noReport = false;
    bool allFindings = false;
    bool failOnFindings = false;
    OutputOptions output;
};

// Keeps the order the names were given in and drops repeats: "names dob names" gives names, dob.
// An unknown name throws with kBadCommandLine, whatever came before it.
std::vector<NamedCheck> ChecksNamed(const std::vector<std::string>& names) {
    std::vector<NamedCheck> chosen;
    for (const std::string& name : names) {
        if (SameName(name, "all")) {
            // Replaces the choice so far instead of adding to it, so "dob all" gives the eight
            // checks once, in table order. Names after `all` are still looked up, then dropped as
            // repeats.
            chosen.assign(std::begin(kNamedChecks), std::end(kNamedChecks));
            continue;
        }
        const auto* found = std::find_if(std::begin(kNamedChecks), std::end(kNamedChecks),
                                         [&](const NamedCheck& c) { return SameName(c.name, name); });
        if (found == std::end(kNamedChecks)) {
            throw CommandFailure{kBadCommandLine, "check: unknown check \"" + name +
                                                      "\" (password dob birthday names handles data voice garbage, "
                                                      "or all)"};
        }
        if (std::none_of(chosen.begin(), chosen.end(), [&](const NamedCheck& c) { return c.check == found->check; })) {
            chosen.push_back(*found);
        }
    }
    return chosen;
}

// The report through the checks menu's own pass: the same file, byte for
// byte. Its viewer and its notices close on the Escape kept for them.
void WriteReport(Session& s, const NamedCheck& c) {
    Kestrum& k = s.k();
    const std::string file(c.check->reportFile);
    checks::RunCheck(k, *c.check);
    // With an error_code, exists reports a failed lookup as false instead of throwing, so that too
    // ends in the CommandFailure below.
    std::error_code ec;
    if (std::filesystem::exists(k.con.hostPath(file), ec)) return;
    // The pass said on the screen why it has no report (row 8).
    std::string why = host::ScreenRowText(k.con.screen(), 8);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the
    // string. The message then ends after the file name, with no colon.
    why.erase(why.find_last_not_of(' ') + 1);
    why.erase(0, why.find_first_not_of(' '));
    throw CommandFailure{kCannotUse, std::string(c.name) + ": no report " + file + (why.empty() ? "" : ": " + why)};
}

Cell UserCell(const std::string& text) { return Cell(Utf8(text)); }

// Appends at most `most` rows, each with eight cells in the order of the columns set in RunChecks;
// the writers match cells to columns by position alone. For a password check both value cells stay
// empty, so the compared value is not printed.
void AddRows(Table& table, const NamedCheck& c, const std::vector<checks::CheckFinding>& findings, std::size_t most) {
    for (std::size_t i = 0; i < findings.size() && i < most; ++i) {
        const checks::CheckFinding& f = findings[i];
        std::vector<Cell> row{Cell(std::string(c.name)), Cell(std::string(f.field)), Cell(f.first.record),
                              UserCell(f.first.name),
                              c.check->kind == checks::CheckKind::Password ? Cell() : UserCell(f.first.value)};
        if (f.second) {
            row.insert(row.end(), {Cell(f.second->record), UserCell(f.second->name),
                                   c.check->kind == checks::CheckKind::Password ? Cell() : UserCell(f.second->value)});
        } else {
            // A finding about a single user still needs these three empty cells to fill the row to
            // eight.
            row.insert(row.end(), {Cell(), Cell(), Cell()});
        }
        table.rows.push_back(std::move(row));
    }
}

int RunChecks(Session& s, const CheckOptions& options) {
    // Names are resolved before the installation is looked for, so a mistyped check ends with the
    // command line status even where no installation can be found.
    const std::vector<NamedCheck> chosen = ChecksNamed(options.names);
    s.findInstallation();
    Kestrum& k = s.k();
    Table table;
    table.columns = {"check", "field", "first", "first-name", "first-value", "second", "second-name", "second-value"};
    long found = 0;
    for (const NamedCheck& c : chosen) {
        if (!options.noReport) WriteReport(s, c);
        // The total is first known inside the callback, so the bar is made there on the first
        // call. If the callback is never called, there is no bar to finish.
        std::optional<ProgressBar> bar;
        const checks::CheckFindings result = checks::FindAllFindings(k, *c.check, [&](long done, long total) {
            if (!bar) bar.emplace(std::cerr, ShowsProgress(s.options().quiet, total), std::string(c.name), total);
            bar->step(done);
        });
        // The bar is wiped before anything else is said, or the trouble message and the summary
        // would land on its line.
        if (bar) bar->finish();
        if (result.trouble) {
            throw CommandFailure{kCannotUse, std::string(c.name) + ": " + checks::TroubleMessage(*result.trouble)};
        }
        // The limit applies to the listed rows and not to the count: with a capacity of 801 and
        // 900 findings, 801 rows are added, `found` grows by 900 and the summary says the first
        // 801 are listed.
        const std::size_t most = options.allFindings ? result.findings.size() : checks::kReportCapacity;
        AddRows(table, c, result.findings, most);
        found += static_cast<long>(result.findings.size());
        // The summary goes to standard error, which leaves standard output with nothing but the
        // table for a script to parse.
        std::cerr << c.name << ": " << result.findings.size() << (result.findings.size() == 1 ? " finding" : " findings");
        if (result.findings.size() > most) std::cerr << ", the first " << most << " listed (--all-findings lists all)";
        if (!options.noReport) std::cerr << "; report " << c.check->reportFile;
        std::cerr << "\n";
    }
    // Opened only now because opening truncates the file: a check that fails above leaves an
    // earlier output file as it was.
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return options.failOnFindings && found > 0 ? kFindings : kDone;
}

}  // namespace

// The options live in a shared_ptr because the parser fills them after this function has returned
// and the stored command reads them later still. `chosen` and `common` are held by reference and
// must outlive the parse.
void AddCheckCommand(CLI::App& app, Command& chosen, CommonOptions& common) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand("check", "run checks by name, write their *.DUP reports and print the findings");
    check->add_option("names", options->names, "password dob birthday names handles data voice garbage, or all")
        ->required();
    check->add_flag("--no-report", options->noReport, "write no *.DUP report");
    check->add_flag("--all-findings", options->allFindings, "print every finding, past the reports' 801");
    check->add_flag("--fail-on-findings", options->failOnFindings, "exit status 1 when anything was found");
    AddOutputOptions(*check, options->output);
    check->callback([&chosen, &common, options] {
        // One Escape for each report's viewer or notice to close on.
        try {
            // The names are resolved here just for their number, after repeats are dropped: "dob
            // dob" needs one key, `all` needs eight.
            if (!options->noReport) common.closingKeys = static_cast<int>(ChecksNamed(options->names).size());
        } catch (const CommandFailure&) {
            // Said when the command runs.
        }
        chosen = [options](Session& s) { return RunChecks(s, *options); };
    });
}

}  // namespace kestrum::app::cli
