#include "app/cli/check_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "app/cli/progress_bar.h"
#include "app/cli/user_fields.h"
#include "checks/check_driver.h"
#include "checks/check_findings.h"
#include "checks/report.h"
#include "checks/work_file.h"
#include "host/error_words.h"
#include "host/screen_text.h"

namespace kestrum::app::cli {

namespace {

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

std::vector<NamedCheck> ChecksNamed(const std::vector<std::string>& names) {
    std::vector<NamedCheck> chosen;
    for (const std::string& name : names) {
        if (SameName(name, "all")) {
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

// What stands at a host path: enough to tell a file written since.
struct Stamp {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& o) const {
        return exists == o.exists && regular == o.regular && device == o.device && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp StampOf(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return {};
    return {true, S_ISREG(st.st_mode), st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

// Why no report could be written at a name, as far as what stands there tells.
std::string WhyNotWritten(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return "it was not written";
    if (S_ISDIR(st.st_mode)) return host::ErrnoInWords(EISDIR);
    if (S_ISLNK(st.st_mode)) return host::ErrnoInWords(ELOOP);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (::access(hostPath.c_str(), W_OK) != 0) return host::ErrnoInWords(errno);
    return "it was not written";
}

// Whether the pass stopped on a file it could not use: it says so on row 6.
bool PassStopped(Kestrum& k) {
    return host::ScreenRowText(k.con.screen(), 6).compare(2, 21, " CHECK NOT COMPLETED ") == 0;
}

// The words a pass that stopped left under "CHECK NOT COMPLETED" (row 8:
// "Cannot write the report file NAME.DUP: it is a folder"), told with where
// the file is; nothing when they name none of `files`.
std::optional<std::string> PassTrouble(Kestrum& k, const std::vector<std::string>& files) {
    if (!PassStopped(k)) return std::nullopt;
    std::string words = host::ScreenRowText(k.con.screen(), 8);
    words.erase(words.find_last_not_of(' ') + 1);
    words.erase(0, words.find_first_not_of(' '));
    for (const auto& [said, doing] : {std::pair{"Cannot write ", "Writing "}, std::pair{"Cannot read ", "Reading "}}) {
        if (words.rfind(said, 0) != 0) continue;
        for (const std::string& file : files) {
            const std::string named = " " + file + ": ";
            const std::size_t at = words.find(named);
            if (at == std::string::npos) continue;
            const std::string what = words.substr(std::strlen(said), at - std::strlen(said));
            return FileFailureInWords(k, doing + what, file, words.substr(at + named.size()));
        }
    }
    return std::nullopt;
}

// The report through the checks menu's own pass: the same file, byte for
// byte. Its viewer and its notices close on the Escape kept for them. The
// pass tells a failure only on its screen, and leaves in place what it
// could neither write nor delete: the report counts as written when the
// pass did not stop and a regular file stands at its name that was not
// there, as it is, before the pass.
void WriteReport(Session& s, const NamedCheck& c) {
    Kestrum& k = s.k();
    const std::string file(c.check->reportFile);
    const std::string hostPath = k.con.hostPath(file);
    const Stamp before = StampOf(hostPath);
    const std::string workFile = checks::WorkFileName(k);
    checks::RunCheck(k, *c.check);
    const Stamp after = StampOf(hostPath);
    if (!PassStopped(k) && after.regular && !(after == before)) return;
    const std::string why = PassTrouble(k, {file, workFile}).value_or(
        FileFailureInWords(k, "Writing the report file", file, WhyNotWritten(hostPath)));
    throw CommandFailure{kCannotUse, std::string(c.name) + ": " + why};
}

Cell UserCell(const std::string& text) { return Cell(Utf8(text)); }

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
            row.insert(row.end(), {Cell(), Cell(), Cell()});
        }
        table.rows.push_back(std::move(row));
    }
}

int RunChecks(Session& s, const CheckOptions& options) {
    const std::vector<NamedCheck> chosen = ChecksNamed(options.names);
    s.findInstallation();
    Kestrum& k = s.k();
    Table table;
    table.columns = {"check", "field", "first", "first-name", "first-value", "second", "second-name", "second-value"};
    long found = 0;
    for (const NamedCheck& c : chosen) {
        if (!options.noReport) WriteReport(s, c);
        std::optional<ProgressBar> bar;
        const checks::CheckFindings result = checks::FindAllFindings(k, *c.check, [&](long done, long total) {
            if (!bar) bar.emplace(std::cerr, ShowsProgress(s.options().quiet, total), std::string(c.name), total);
            bar->step(done);
        });
        if (bar) bar->finish();
        if (result.trouble) {
            const checks::FileTrouble& t = *result.trouble;
            const std::string doing = (t.action == "read" ? "Reading " : "Writing ") + std::string(t.file);
            throw CommandFailure{kCannotUse,
                                 std::string(c.name) + ": " + FileFailureInWords(k, doing, t.name, t.reason)};
        }
        const std::size_t most = options.allFindings ? result.findings.size() : checks::kReportCapacity;
        AddRows(table, c, result.findings, most);
        found += static_cast<long>(result.findings.size());
        if (s.options().quiet) continue;
        std::cerr << c.name << ": " << result.findings.size() << (result.findings.size() == 1 ? " finding" : " findings");
        if (result.findings.size() > most) std::cerr << ", the first " << most << " listed (--all-findings lists all)";
        if (!options.noReport) std::cerr << "; report " << c.check->reportFile;
        std::cerr << "\n";
    }
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return options.failOnFindings && found > 0 ? kFindings : kDone;
}

}  // namespace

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
            if (!options->noReport) common.closingKeys = static_cast<int>(ChecksNamed(options->names).size());
        } catch (const CommandFailure&) {
            // Said when the command runs.
        }
        chosen = [options](Session& s) { return RunChecks(s, *options); };
    });
}

}  // namespace kestrum::app::cli
