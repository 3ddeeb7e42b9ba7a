/*
 * Registers the user subcommands and carries them out. Parsing fills a UserOptions and stores a
 * function in the caller's Command; the work starts when that function is given a Session. Finding
 * writes rows during the scan, while the other commands first resolve one record and read its
 * bytes. Setting fields and setting the password both build a UserEdit and meet in Save, which
 * plans the change, stops there for a dry run, and otherwise writes through the gate. Refusals are
 * thrown as CommandFailure with an exit status.
 */
#include "app/cli/user_command.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "app/cli/password_prompt.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "app/cli/write_gate.h"
#include "massedit/age_rule.h"
#include "massedit/user_edit.h"
#include "massedit/user_search.h"

namespace kestrum::app::cli {

namespace {

namespace L = userbase::RecordLayout;
using massedit::FormField;
using massedit::FormKind;

// One set of options serves all the subcommands, each filling just the members it registers. For
// find, who is the text to search for; for the others it names a single record.
struct UserOptions {
    std::string who;
    std::vector<std::string> assignments;
    bool json = false;
    WriteOptions write;
    OutputOptions output;
};

host::Date Today(Kestrum& k) { return massedit::DateOfToday(k.con.TODAY()); }

// Also finds the installation, so a command that calls this first need not do so itself. The
// command name serves the error text alone.
long RecordOf(Session& s, const std::string& command, const std::string& who) {
    s.findInstallation();
    const massedit::FoundUser found = massedit::FindOneUser(s.k(), who);
    if (!found.record) throw CommandFailure{kBadCommandLine, "user " + command + ": " + found.problem};
    return *found.record;
}

// Relies on the installation having been found already, which RecordOf does. The bytes come back
// as a copy, which the caller can edit without touching the file.
massedit::UserRecordBytes ReadRecord(Session& s, const std::string& command, long record) {
    long users = 0;
    const auto bytes = massedit::ReadUserRecord(s.k(), record, users);
    if (!bytes) {
        throw CommandFailure{kBadCommandLine, "user " + command + ": record " + std::to_string(record) +
                                                  " is not in the user file"};
    }
    return *bytes;
}

// A value as the command line gives it: dates in ISO 8601.
Cell ValueCell(const std::uint8_t* record, const FormField& f, const host::Date& today) {
    // Numbers and bits keep their types instead of becoming text, so that Json can write 50 and
    // true without quotes. Text is converted from CP437 here.
    switch (f.kind) {
        case FormKind::Text:
        case FormKind::Time: return Cell(Utf8(massedit::ShownValue(record, f)));
        case FormKind::Date: return DateCell(userbase::TextOf(record, *f.field), today);
        case FormKind::Number: return Cell(userbase::NumberOf(record, *f.field));
        case FormKind::Switch:
        case FormKind::Flag: return Cell(massedit::BitOn(record, f));
    }
    return Cell();
}

// Tries each type a cell may hold; a cell with none of them becomes null.
nlohmann::ordered_json Json(const Cell& cell) {
    if (const auto* n = std::get_if<long>(&cell)) return *n;
    if (const auto* b = std::get_if<bool>(&cell)) return *b;
    if (const auto* t = std::get_if<std::string>(&cell)) return *t;
    return nullptr;
}

// ---- find ------------------------------------------------------------------------

int Find(Session& s, const UserOptions& options) {
    // There is no single record to resolve, so RecordOf is not used and the installation has to be
    // found here.
    s.findInstallation();
    Kestrum& k = s.k();
    const host::Date today = Today(k);
    Output output(options.output);
    // Widths fixed by the fields, so the rows go out as they are found.
    TableWriter table(output.stream(), {"record", "name", "handle", "security", "lastcall", "deleted"},
                      options.output.format(), {8, 35, 35, 8, 10, 7});
    // Looked up once, before the scan. The callback dereferences it for each match, so the form
    // must go on having a field of this name.
    const FormField* deleted = massedit::FindFormField("deleted");
    long found = 0;
    massedit::ScanMatches(k, options.who, 0, false, [&](long r, const std::uint8_t* record) {
        table.add({Cell(r), NameCell(record), Cell(Utf8(userbase::TextOf(record, L::handle))),
                   Cell(userbase::NumberOf(record, L::security)), DateCell(userbase::TextOf(record, L::lastDate), today),
                   Cell(massedit::BitOn(record, *deleted))});
        ++found;
        return true;
    });
    table.end();
    output.close();
    // The count goes to standard error, which keeps redirected CSV or table output to the rows
    // alone. No match is still a success: it prints "0 users match" and returns kDone.
    if (!s.options().quiet) {
        std::cerr << found << (found == 1 ? " user matches" : " users match") << " \"" << options.who << "\".\n";
    }
    return kDone;
}

// ---- show ------------------------------------------------------------------------

int Show(Session& s, const UserOptions& options) {
    // The record is resolved and read before the Output is made, so an unknown user fails before
    // any output is begun.
    const long record = RecordOf(s, "show", options.who);
    const massedit::UserRecordBytes bytes = ReadRecord(s, "show", record);
    const host::Date today = Today(s.k());
    Output output(options.output);
    if (options.json) {
        // The ordered kind keeps keys as inserted: the record number, then the fields in form
        // order. A plain json object would sort them by name. dump throws on text that is not
        // valid UTF-8, so ValueCell's conversion is needed here.
        nlohmann::ordered_json user;
        user["record"] = record;
        for (const FormField& f : massedit::FormFields()) user[std::string(f.name)] = Json(ValueCell(bytes.data(), f, today));
        output.stream() << user.dump(2) << "\n";
    } else {
        Table table;
        table.columns = {"field", "value"};
        table.rows.push_back({Cell(std::string("record")), Cell(record)});
        for (const FormField& f : massedit::FormFields()) {
            table.rows.push_back({Cell(massedit::FormFieldName(f)), ValueCell(bytes.data(), f, today)});
        }
        WriteTable(output.stream(), table, options.output.format());
    }
    output.close();
    return kDone;
}

// ---- set and password ------------------------------------------------------------

// An ISO date as the record keeps it, MM-DD-YY; one whose two-digit year
// would read back in another century is refused.
std::string RecordDate(const FormField& f, const std::string& iso, const host::Date& today) {
    // FIELD= with nothing after it skips the date checks and hands SetValue an empty text.
    if (iso.empty()) return "";
    const auto date = ParseIsoDate(iso);
    if (!date) {
        throw CommandFailure{kBadCommandLine, "user set: " + std::string(f.name) + "=" + iso +
                                                  ": not a date that exists (YYYY-MM-DD)"};
    }
    char text[16];
    // The remainders hold each part to two digits, so 2026-06-15 becomes the eight characters
    // 06-15-26.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", date->month % 100, date->day % 100, date->year % 100);
    const int yy = date->year % 100;
    // The same century rule as for reading. With today in 2026, 1958 gives 58, which is over 26,
    // so the century is 1900 and the year comes back unchanged. 1926 gives 26, which reads as
    // 2026, so it is refused; 2030 would read as 1930 and is refused too.
    const int century = yy <= today.year % 100 ? today.year - today.year % 100 : today.year - today.year % 100 - 100;
    if (century + yy != date->year) {
        throw CommandFailure{kBadCommandLine, "user set: " + std::string(f.name) + "=" + iso +
                                                  ": the record keeps two digits of the year, and " + text +
                                                  " reads as " + std::to_string(century + yy)};
    }
    return text;
}

// Changes edit.after in memory and leaves edit.before alone. If a field is assigned twice, the
// second call works on the result of the first.
void Assign(massedit::UserEdit& edit, const std::string& assignment, const host::Date& today) {
    // The first = divides name from value, so a value may itself contain =. Without one, name is
    // the whole text and f is set to null, which gives the error below.
    const std::size_t eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    const FormField* f = eq == std::string::npos ? nullptr : massedit::FindFormField(name);
    if (!f) {
        throw CommandFailure{kBadCommandLine, "user set: \"" + assignment + "\" is not FIELD=VALUE of a field " +
                                                  "`kestrum user show` lists"};
    }
    std::string value = assignment.substr(eq + 1);
    // SetValue takes a date in the record's form, so it is turned round first. The error below
    // quotes the assignment as typed, not this converted value.
    if (f->kind == FormKind::Date) value = RecordDate(*f, value, today);
    std::string why;
    if (!massedit::SetValue(edit.after.data(), *f, value, today, why)) {
        throw CommandFailure{kBadCommandLine, "user set: " + std::string(f->name) + "=" + assignment.substr(eq + 1) +
                                                  ": " + why + "; nothing written"};
    }
}

// The last step of both set and password. The order is plan, dry run, gate, save: each early
// return or throw before OpenWrite leaves the user file as it was.
int Save(Session& s, const UserOptions& options, const massedit::UserEdit& edit, const std::string& command) {
    Kestrum& k = s.k();
    const massedit::EditPlan plan = massedit::PlanUserEdit(k, edit);
    // Tested before the refusal, so an edit that changes nothing ends as a success.
    if (plan.nothingChanged()) {
        std::cout << "User " << edit.record << " already holds those values; nothing written.\n";
        return kDone;
    }
    if (!plan.refused.empty()) {
        // A bad value is blamed on the command line; any other refusal gets the status kCannotUse.
        throw CommandFailure{plan.badValue ? kBadCommandLine : kCannotUse,
                             "user " + command + ": " + Utf8(plan.refused) + "; nothing written"};
    }
    // Worked out before the save because the dry run prints it as well.
    const std::string note = Utf8(massedit::IndexNote(k, plan));
    if (options.write.dryRun) {
        std::cout << "Would change " << Utf8(plan.description) << "; nothing written.\n";
        if (!note.empty()) std::cout << note << ".\n";
        return kDone;
    }
    // The description goes in twice: converted to UTF-8 within the sentence, and in its stored
    // characters as the last argument. If no session comes back the command ends with kDone and
    // writes nothing.
    auto session = OpenWrite(s, options.write, "Change " + Utf8(plan.description), plan.description);
    if (!session) return kDone;
    const massedit::EditSaved saved = massedit::SaveUserEdit(k, *session, edit, plan);
    // Must come before the throw below, so that the change is closed after a refused save too,
    // with a count of 0 instead of 1.
    EndChange(*session, saved.refused.empty() ? 1 : 0);
    if (!saved.refused.empty()) {
        throw CommandFailure{kCannotUse, "user " + command + ": " + Utf8(saved.refused) + "; nothing written"};
    }
    std::cout << "Changed " << Utf8(plan.description) << ".\n";
    if (!note.empty()) std::cout << note << ".\n";
    return kDone;
}

// All assignments are applied in memory before the one Save. If the third of three is bad, its
// throw leaves the first two unwritten as well.
int Set(Session& s, const UserOptions& options) {
    const long record = RecordOf(s, "set", options.who);
    massedit::UserEdit edit;
    edit.record = record;
    edit.before = ReadRecord(s, "set", record);
    edit.after = edit.before;
    const host::Date today = Today(s.k());
    for (const std::string& a : options.assignments) Assign(edit, a, today);
    return Save(s, options, edit, "set");
}

int Password(Session& s, const UserOptions& options) {
    // Checked before the user is looked up, so a run without a terminal is turned away at once.
    if (!CanAskPassword()) {
        throw CommandFailure{kBadCommandLine, "user password: standard input is not a terminal to ask on (a password "
                                              "is never taken from the command line, a pipe or a file)"};
    }
    const long record = RecordOf(s, "password", options.who);
    massedit::UserEdit edit;
    edit.record = record;
    edit.before = ReadRecord(s, "password", record);
    edit.after = edit.before;
    // Shows the record number and name before asking, so that a wrong RECORD can be noticed in
    // time. Standard output is left free of prompts.
    std::cerr << "The new password of record " << record << " (" << CellText(NameCell(edit.before.data())) << ")\n";
    const auto first = AskPassword("New password: ");
    // The second question is skipped if the first gave nothing. An empty optional means no
    // password was read, which differs from two that do not match: the statuses are kCannotUse and
    // kBadCommandLine.
    const auto again = first ? AskPassword("Again: ") : std::nullopt;
    if (!first || !again) throw CommandFailure{kCannotUse, "user password: no password read; nothing written"};
    if (*first != *again) throw CommandFailure{kBadCommandLine, "user password: the two did not match; nothing written"};
    if (const std::string why = massedit::PasswordRefusal(*first); !why.empty()) {
        throw CommandFailure{kBadCommandLine, "user password: " + why + "; nothing written"};
    }
    // edit.after still equals edit.before here; the new password travels in this member alone, and
    // Save's plan has to pick it up from there.
    edit.password = *first;
    return Save(s, options, edit, "password");
}

}  // namespace

// The callbacks keep a reference to chosen, so it must live at least as long as the app is used
// for parsing.
void AddUserCommand(CLI::App& app, Command& chosen) {
    CLI::App* user = app.add_subcommand("user", "one user: find, show every field, set fields, set the password");
    // Exactly one subcommand must be given, so one callback sets chosen.
    user->require_subcommand(1);
    // --today, --ra and --quiet after a sub-subcommand are the user command's.
    user->fallthrough();
    {
        // Shared because CLI11 writes into these options during parsing, after this function has
        // returned. The stored command holds its own share, so they last until it has run. Each
        // block below does the same with its own options.
        auto options = std::make_shared<UserOptions>();
        CLI::App* find = user->add_subcommand("find", "users whose name or handle holds TEXT, or record TEXT");
        find->add_option("text", options->who, "TEXT")->required();
        AddOutputOptions(*find, options->output);
        find->callback([&chosen, options] { chosen = [options](Session& s) { return Find(s, *options); }; });
    }
    {
        auto options = std::make_shared<UserOptions>();
        CLI::App* show = user->add_subcommand("show", "every field of one user (dates YYYY-MM-DD)");
        show->add_option("user", options->who, "RECORD|NAME")->required();
        show->add_flag("--json", options->json, "one JSON object");
        // If --json is given too, JSON is written, since Show tests that flag first.
        show->add_flag("--csv", options->output.csv, "CSV: field,value");
        show->add_option("--output,-o", options->output.file, "write to FILE instead of standard output")
            ->type_name("FILE");
        show->callback([&chosen, options] { chosen = [options](Session& s) { return Show(s, *options); }; });
    }
    {
        auto options = std::make_shared<UserOptions>();
        CLI::App* set = user->add_subcommand("set", "change fields of one user: FIELD=VALUE (dates YYYY-MM-DD)");
        set->add_option("user", options->who, "RECORD|NAME")->required();
        // Takes one or more values, so Set has at least one assignment to apply.
        set->add_option("assignments", options->assignments, "FIELD=VALUE...")->required();
        AddWriteOptions(*set, options->write);
        set->callback([&chosen, options] { chosen = [options](Session& s) { return Set(s, *options); }; });
    }
    {
        auto options = std::make_shared<UserOptions>();
        CLI::App* password = user->add_subcommand("password", "set one user's password, asked twice on the terminal");
        password->add_option("user", options->who, "RECORD|NAME")->required();
        AddWriteOptions(*password, options->write);
        password->callback([&chosen, options] { chosen = [options](Session& s) { return Password(s, *options); }; });
    }
}

}  // namespace kestrum::app::cli
