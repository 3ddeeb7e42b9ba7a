#include "app/cli/check_command.h"

#include <malloc.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/cli/progress_bar.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "checks/check_engine.h"
#include "checks/check_table.h"
#include "checks/report.h"
#include "checks/work_images.h"
#include "massedit/age_rule.h"

namespace kestrum::app::cli {

namespace {

using checks::CheckDefinition;

struct CheckOptions {
    std::vector<std::string> names;
    bool noReport = false;
    bool allFindings = false;
    bool failOnFindings = false;
    OutputOptions output;
};

// The names the checks go by, in the table's order, which `all` runs them
// in: "voice, dob, ..., index or all".
std::string CheckNames() {
    std::string names;
    for (const CheckDefinition& c : checks::kChecks) names += std::string(c.name) + ", ";
    names.resize(names.size() - 2);
    return names + " or all";
}

std::vector<const CheckDefinition*> ChecksNamed(const std::vector<std::string>& names) {
    std::vector<const CheckDefinition*> chosen;
    const auto add = [&](const CheckDefinition* c) {
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    };
    for (const std::string& name : names) {
        if (SameName(name, "all")) {
            for (const CheckDefinition& c : checks::kChecks) add(&c);
            continue;
        }
        const CheckDefinition* found = checks::CheckNamed(name);
        if (found == nullptr) throw CLI::ValidationError("unknown check \"" + name + "\": " + CheckNames());
        add(found);
    }
    return chosen;
}

const std::vector<std::string> kColumns = {"check",  "field",       "first",       "first-name",
                                           "first-value", "second", "second-name", "second-value"};

// ---- the findings as rows, in the three forms ------------------------------------

class Rows {
public:
    virtual ~Rows() = default;
    virtual void Add(std::vector<Cell> row) = 0;
};

// Kept, for the table written at the end: at most the reports' 801 a
// check, so that what a check that fails prints is nothing.
class HeldRows : public Rows {
public:
    HeldRows() { table_.columns = kColumns; }
    void Add(std::vector<Cell> row) override { table_.rows.push_back(std::move(row)); }
    void Write(std::ostream& out, OutputFormat format) const { WriteTable(out, table_, format); }

private:
    Table table_;
};


// Every finding streamed as it comes, in the form WriteTable gives a whole
// table; the text form needs its column widths first (WidestCells).
class CsvRows : public Rows {
public:
    explicit CsvRows(std::ostream& out) : out_(out) { Line(kColumns); }
    void Add(std::vector<Cell> row) override {
        std::vector<std::string> cells;
        for (const Cell& cell : row) cells.push_back(CellText(cell));
        Line(cells);
    }

private:
    void Line(const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) out_ << (i ? "," : "") << CsvField(cells[i]);
        out_ << "\r\n";
    }
    std::ostream& out_;
};

class JsonRows : public Rows {
public:
    explicit JsonRows(std::ostream& out) : out_(out) {}
    void Add(std::vector<Cell> row) override {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Cell& cell = row[i];
            if (const auto* n = std::get_if<long>(&cell)) {
                object[kColumns[i]] = *n;
            } else if (const auto* b = std::get_if<bool>(&cell)) {
                object[kColumns[i]] = *b;
            } else if (const auto* s = std::get_if<std::string>(&cell)) {
                object[kColumns[i]] = *s;
            } else {
                object[kColumns[i]] = nullptr;
            }
        }
        // The object one level into the array, as the whole array's dump
        // indents it.
        const std::string dumped = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out_ << (any_ ? ",\n" : "[\n") << "  ";
        for (const char c : dumped) {
            out_ << c;
            if (c == '\n') out_ << "  ";
        }
        any_ = true;
    }
    void Finish() { out_ << (any_ ? "\n]\n" : "[]\n"); }

private:
    std::ostream& out_;
    bool any_ = false;
};

class WidestCells : public Rows {
public:
    WidestCells() {
        for (const std::string& c : kColumns) widths_.push_back(DisplayWidth(c));
    }
    void Add(std::vector<Cell> row) override {
        for (std::size_t i = 0; i < row.size(); ++i) widths_[i] = std::max(widths_[i], DisplayWidth(CellText(row[i])));
    }
    const std::vector<std::size_t>& widths() const { return widths_; }

private:
    std::vector<std::size_t> widths_;
};

class TextRows : public Rows {
public:
    TextRows(std::ostream& out, std::vector<std::size_t> widths) : out_(out), widths_(std::move(widths)) {
        Line(kColumns, std::vector<bool>(kColumns.size(), false));
    }
    void Add(std::vector<Cell> row) override {
        std::vector<std::string> cells;
        std::vector<bool> right;
        for (const Cell& cell : row) {
            cells.push_back(CellText(cell));
            right.push_back(std::holds_alternative<long>(cell));
        }
        Line(cells, right);
    }

private:
    void Line(const std::vector<std::string>& cells, const std::vector<bool>& right) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string pad(widths_[i] - DisplayWidth(cells[i]), ' ');
            const bool last = i + 1 == cells.size();
            text += right[i] ? pad + cells[i] : cells[i] + (last ? "" : pad);
            if (!last) text += "  ";
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out_ << text << '\n';
    }
    std::ostream& out_;
    std::vector<std::size_t> widths_;
};

// ---- the command line's sink ---------------------------------------------------

Cell UserCell(const std::string& text) { return Cell(Utf8(text)); }

// A compared value that is a date (dob, birthday) is printed as `users`
// prints one.
std::vector<Cell> RowOf(const CheckDefinition& check, const checks::CheckFinding& f, const host::Date& today) {
    const bool date = check.valueOf == &checks::DatePlaces;
    const auto value = [&](const std::optional<text::Text>& v) {
        if (!v) return Cell();
        return date ? DateCell(*v, today) : UserCell(*v);
    };
    // A file's finding (the index check's) names no user: no record, no name.
    const bool user = f.first.record != checks::kNoRecord;
    std::vector<Cell> row{Cell(std::string(check.name)),
                          Cell(std::string(check.fields[static_cast<std::size_t>(f.field)].name)),
                          user ? Cell(f.first.record) : Cell(), user ? UserCell(f.first.name) : Cell(),
                          value(f.first.value)};
    if (f.second) {
        row.insert(row.end(), {Cell(f.second->record), UserCell(f.second->name), value(f.second->value)});
    } else {
        row.insert(row.end(), {Cell(), Cell(), Cell()});
    }
    return row;
}

// Findings to rows (the report's 801, or every one), the pass's progress
// on standard error.
class Printer : public checks::CheckSink {
public:
    Printer(const CheckDefinition& check, Rows& rows, bool everyFinding, bool quiet, const host::Date& today)
        : check_(check), rows_(rows), everyFinding_(everyFinding), quiet_(quiet), today_(today) {}

    void Begin(long steps) override {
        bar_.emplace(std::cerr, ShowsProgress(quiet_, steps), std::string(check_.name), steps);
    }
    void Step(long step, const checks::ShownName&, bool) override { bar_->step(step + 1); }
    void Found(const checks::CheckFinding& finding) override {
        if (finding.listed || everyFinding_) rows_.Add(RowOf(check_, finding, today_));
    }
    void End() override {
        if (bar_) bar_->finish();
    }

private:
    const CheckDefinition& check_;
    Rows& rows_;
    bool everyFinding_;
    bool quiet_;
    host::Date today_;
    std::optional<ProgressBar> bar_;
};

class CheckRuns {
public:
    CheckRuns(Session& s, const CheckOptions& options, const std::vector<const CheckDefinition*>& chosen)
        : s_(s), options_(options), images_(chosen) {}

    // One check through the engine; a check that could not be made whole
    // ends the command with what failed.
    checks::CheckOutcome Run(const CheckDefinition& check, Rows& rows, bool writeReport) {
        Kestrum& k = s_.k();
        Printer printer(check, rows, options_.allFindings, s_.options().quiet, massedit::DateOfToday(k.con.TODAY()));
        const checks::CheckOptions engine{
            .writeReport = writeReport, .everyFinding = options_.allFindings, .images = &images_};
        const checks::CheckOutcome outcome = checks::RunCheck(k, check, printer, engine);
        if (outcome.trouble) {
            const checks::FileTrouble& t = *outcome.trouble;
            const std::string doing = (t.action == "read" ? "Reading " : "Writing ") + std::string(t.file);
            throw CommandFailure{kCannotUse,
                                 std::string(check.name) + ": " + FileFailureInWords(k, doing, t.name, t.reason)};
        }
        return outcome;
    }

    // The check's run that tells: "names: 13 findings; report NAME.DUP"
    // on standard error.
    void RunAndTell(const CheckDefinition& check, Rows& rows, bool writeReport) {
        const checks::CheckOutcome outcome = Run(check, rows, writeReport);
        found_ += outcome.findings;
        if (s_.options().quiet) return;
        // A similarity check stops looking once its report is full, as the
        // checks menu's does: how many more there are is not known.
        std::cerr << check.name << ": " << outcome.findings << (outcome.findings == 1 ? " finding" : " findings");
        if (!outcome.counted) std::cerr << " or more";
        if (!options_.allFindings && (outcome.findings > checks::kReportCapacity || !outcome.counted)) {
            std::cerr << ", the first " << checks::kReportCapacity << " listed (--all-findings lists all)";
        }
        if (outcome.reportWritten) std::cerr << "; report " << check.reportFile;
        std::cerr << "\n";
    }

    long found() const { return found_; }

private:
    Session& s_;
    const CheckOptions& options_;
    checks::SharedWorkImages images_;
    long found_ = 0;
};

int RunChecks(Session& s, const CheckOptions& options) {
    // Each check allocates and frees some megabytes: kept by the allocator
    // for the next check, in one arena for every thread, rather than handed
    // back and faulted in afresh, which cost `check all` a fifth of its time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_ARENA_MAX, 1);
    const std::vector<const CheckDefinition*> chosen = ChecksNamed(options.names);  // each found when parsed
    s.findInstallation();
    CheckRuns runs(s, options, chosen);
    const bool writeReports = !options.noReport;
    const OutputFormat format = options.output.format();
    if (!options.allFindings) {
        // At most 801 findings a check: printed once every check is whole.
        HeldRows rows;
        for (const CheckDefinition* c : chosen) runs.RunAndTell(*c, rows, writeReports);
        Output output(options.output);
        rows.Write(output.stream(), format);
        output.close();
    } else if (format != OutputFormat::Text) {
        Output output(options.output);
        if (format == OutputFormat::Csv) {
            CsvRows rows(output.stream());
            for (const CheckDefinition* c : chosen) runs.RunAndTell(*c, rows, writeReports);
        } else {
            JsonRows rows(output.stream());
            for (const CheckDefinition* c : chosen) runs.RunAndTell(*c, rows, writeReports);
            rows.Finish();
        }
        output.close();
    } else {
        // Aligned columns need the widest cell of each before the first
        // row: a first pass measures them, a second prints, both over the
        // same work images.
        WidestCells widest;
        for (const CheckDefinition* c : chosen) runs.RunAndTell(*c, widest, writeReports);
        Output output(options.output);
        TextRows rows(output.stream(), widest.widths());
        for (const CheckDefinition* c : chosen) runs.Run(*c, rows, false);
        output.close();
    }
    return options.failOnFindings && runs.found() > 0 ? kFindings : kDone;
}

}  // namespace

void AddCheckCommand(CLI::App& app, Command& chosen, CommonOptions&) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand("check", "run checks by name, write their *.DUP reports and print the findings");
    // Not required of CLI11, whose "names is required" would not say what
    // the names are.
    check->add_option("names", options->names, CheckNames());
    check->add_flag("--no-report", options->noReport, "write no *.DUP report");
    check->add_flag("--all-findings", options->allFindings, "print every finding, past the reports' 801");
    check->add_flag("--fail-on-findings", options->failOnFindings, "exit status 1 when anything was found");
    AddOutputOptions(*check, options->output);
    check->callback([&chosen, options] {
        if (options->names.empty()) throw CLI::ValidationError("a check name is needed: " + CheckNames());
        ChecksNamed(options->names);
        chosen = [options](Session& s) { return RunChecks(s, *options); };
    });
}

}  // namespace kestrum::app::cli
