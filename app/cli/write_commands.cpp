/*
 * Carries out the subcommands that change many users at once: set, switch, flag and flags. Each
 * turns its words into a description and a function that yields the writes for one record, adds
 * the --where expression if it has one, and hands both to a common run. That run first makes a
 * planning pass that counts what would change, then either reports it or opens a write session and
 * goes over the file again. Bad words are thrown as a CommandFailure before the installation is
 * looked up.
 */
#include "app/cli/write_commands.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "app/cli/progress_bar.h"
#include "app/cli/write_gate.h"
#include "console/ui/widgets.h"
#include "massedit/all_users_flags.h"
#include "massedit/attribute_change.h"
#include "massedit/flag_editor.h"
#include "massedit/mass_change.h"
#include "userbase/user_file.h"

namespace kestrum::app::cli {

namespace {

using massedit::FieldWrites;

// One mass change as the command line names it: the engine's change, and
// the words for the question and the result lines.
struct MassChange {
    std::string what;  // "credits = 500"
    std::optional<Expression> where;  // nothing: every user
    // Called with the user's record, so that a change may depend on what is stored there, as a
    // toggle does.
    std::function<FieldWrites(const massedit::RecordBytes& user)> writes;
};

struct MassChangeOptions {
    std::string where;
    WriteOptions write;
    OutputOptions output;
};

// With an expression this gives, for example, "where security>=100: credits = 500"; without one,
// just the change.
std::string Description(const MassChange& change) {
    return change.where ? "where " + change.where->text() + ": " + change.what : change.what;
}

massedit::MassChange EngineChange(const MassChange& change) {
    massedit::MassChange engine;
    engine.what = Description(change);
    // Without an expression the engine's predicate keeps its default, which stands for every user.
    if (change.where) engine.which = change.where->predicate();
    engine.read = massedit::RecordRead::Whole;
    engine.writes = change.writes;
    return engine;
}

std::string Users(long n) { return std::to_string(n) + (n == 1 ? " user" : " users"); }

// The noun follows the number selected, not the number changed: "1 of 3 selected users", "1 of 1
// selected user".
std::string OfSelected(long changed, long selected) {
    return std::to_string(changed) + " of " + std::to_string(selected) + " selected " + (selected == 1 ? "user" : "users");
}

// The passes' progress on standard error, and the users a dry run lists.
class CommandLineSink final : public massedit::MassChangeSink {
public:
    // `listed` is borrowed and must outlive the sink; null means that no users are collected.
    CommandLineSink(bool quiet, const std::string& label, Table* listed) : quiet_(quiet), label_(label), listed_(listed) {}
    void starting(long users) override {
        // The bar is made here because its total is not known before the pass starts. step() uses
        // it unchecked, so starting() has to come first.
        bar_.emplace(std::cerr, ShowsProgress(quiet_, users), label_, users);
    }
    void selected(const userbase::UserFile&, long record, const std::uint8_t* bytes, bool changes) override {
        // Selected users whose record already holds the wanted values are left out of the list.
        if (changes && listed_ != nullptr) listed_->rows.push_back({Cell(record), NameCell(bytes)});
    }
    void step(long visited) override { bar_->step(visited); }
    void finish() {
        // A pass that did not get as far as starting() has no bar to finish.
        if (bar_) bar_->finish();
    }

private:
    bool quiet_;
    std::string label_;
    Table* listed_;
    std::optional<ProgressBar> bar_;
};

// Plans the change, then stops at one of four points: a dry run, nobody selected, nothing that
// would change, or no write session. Past those it writes, and reports the numbers of the second
// pass, which can differ from those in the question.
int RunMassChange(Session& s, const MassChangeOptions& options, const MassChange& change) {
    s.findInstallation();
    Kestrum& k = s.k();
    const massedit::MassChange engine = EngineChange(change);
    Table changing;
    changing.columns = {"record", "name"};
    CommandLineSink reading(s.options().quiet, "Reading users", options.write.dryRun ? &changing : nullptr);
    const massedit::MassChangeOutcome plan = massedit::PlanMassChange(k, engine, reading);
    reading.finish();
    // Taken before OpenWrite, so a dry run opens no write session. The list goes to the chosen
    // output and the summary to standard error, which keeps the two apart when the list is piped
    // on.
    if (options.write.dryRun) {
        Output output(options.output);
        WriteTable(output.stream(), changing, options.output.format());
        output.close();
        if (!s.options().quiet) {
            std::cerr << OfSelected(plan.changed, plan.selected) << " would change (" << change.what
                      << "); nothing written.\n";
        }
        return kDone;
    }
    // Tested before the changed count, which is 0 in this case as well and would give the less
    // fitting message.
    if (plan.selected == 0) {
        std::cout << "No user to change; nothing written.\n";
        return kDone;
    }
    if (plan.changed == 0) {
        std::cout << "None of " << Users(plan.selected) << " selected would change (" << change.what
                  << "); nothing written.\n";
        return kDone;
    }
    auto session = OpenWrite(s, options.write,
                             "Change " + Users(plan.changed) + " of " + k.ra.usersBbs() + " (" + change.what + ")",
                             engine.what);
    // No session means no second pass; the command still ends with kDone.
    if (!session) return kDone;
    // Chosen again record by record as it is written: the file may have
    // changed since the first pass.
    CommandLineSink writing(s.options().quiet || plan.changed == 0, "Writing users", nullptr);
    const massedit::MassChangeOutcome done =
        massedit::RunMassChange(k, *session, engine, writing, massedit::CloseCheck::Checked);
    writing.finish();
    // Given the count of the writing pass, not the planned one.
    EndChange(*session, done.changed);
    std::cout << "Changed " << OfSelected(done.changed, done.selected) << ": " << change.what << "\n";
    return kDone;
}

// ---- set ---------------------------------------------------------------------

struct Assignment {
    const massedit::NumericField* field;
    std::string name;
    long value;
};

// Splits at the first = and checks the value against the field's range. "credits=500" gives the
// field credits and 500, while "credits==5" leaves "=5" as the value and is refused.
Assignment ParseAssignment(const std::string& text) {
    const std::size_t eq = text.find('=');
    // Without an = this takes the whole text as the name; the test below then refuses it even if
    // it names a field.
    const std::string name = text.substr(0, eq);
    const massedit::NumericField* field = FindNumber(name);
    if (eq == std::string::npos || field == nullptr) {
        throw CommandFailure{kBadCommandLine, "set: \"" + text + "\" is not FIELD=VALUE with a field of " +
                                                  NamesText(userbase::EditKind::Number, ", ")};
    }
    const std::string digits = text.substr(eq + 1);
    const std::string wanted = "a whole number from 0 to " + std::to_string(field->largest);
    // Empty text and more than ten characters are refused, leading zeros counted. The length limit
    // also keeps the sum below from running away before it is compared with the largest value.
    bool ok = !digits.empty() && digits.size() <= 10;
    long value = 0;
    for (char c : digits) {
        // Once ok is false it stays so, and value stops growing. A minus sign is no digit, so
        // negative numbers are refused here.
        ok = ok && c >= '0' && c <= '9';
        if (ok) value = value * 10 + (c - '0');
    }
    if (!ok || value > field->largest) {
        throw CommandFailure{kBadCommandLine, "set: " + name + " wants " + wanted + ", not \"" + digits + "\""};
    }
    // The table's own spelling replaces the typed one, so CREDITS=5 is reported as "credits = 5".
    for (const auto& n : NumberNames()) {
        if (n.field == field) return {field, std::string(n.name), value};
    }
    return {field, name, value};
}

MassChange SetChange(const std::vector<std::string>& assignments) {
    std::vector<Assignment> parsed;
    MassChange change;
    for (const auto& a : assignments) {
        parsed.push_back(ParseAssignment(a));
        // Several assignments are joined into one description: "credits = 500, security = 20".
        change.what += (change.what.empty() ? "" : ", ") + parsed.back().name + " = " + std::to_string(parsed.back().value);
    }
    FieldWrites writes;
    for (const Assignment& a : parsed) writes.push_back(massedit::NumberWrite(*a.field, a.value));
    // The writes are the same for every user, so they are built once and the record is ignored.
    // The closure needs its own copy, as the local list ends with this function.
    change.writes = [writes](const massedit::RecordBytes&) { return writes; };
    return change;
}

// ---- switch --------------------------------------------------------------------

MassChange SwitchChange(const std::string& name, const std::string& how) {
    const auto sw = FindSwitch(name);
    if (!sw) {
        throw CommandFailure{kBadCommandLine,
                             "switch: unknown switch \"" + name + "\" (" + NamesText(userbase::EditKind::Switch, ", ") + ")"};
    }
    // Toggle is the starting value, so the last branch below has only to refuse words that are
    // none of the three.
    console::Switch choice = console::Switch::Toggle;
    if (SameName(how, "on")) {
        choice = console::Switch::On;
    } else if (SameName(how, "off")) {
        choice = console::Switch::Off;
    } else if (!SameName(how, "toggle")) {
        throw CommandFailure{kBadCommandLine, "switch: on, off or toggle, not \"" + how + "\""};
    }
    MassChange change;
    change.what = std::string(name) + (choice == console::Switch::On ? " on" : choice == console::Switch::Off ? " off" : " toggled");
    const userbase::AttributeSwitch s = *sw;
    // The record is passed on because what to write depends on the switch's present state when
    // toggling.
    change.writes = [s, choice](const massedit::RecordBytes& user) { return massedit::SwitchWrites(user, s, choice); };
    return change;
}

// ---- flag and flags --------------------------------------------------------------

bool OnOrOff(const std::string& command, const std::string& how) {
    // `command` serves the error text alone; on and off are accepted in any case.
    if (SameName(how, "on")) return true;
    if (SameName(how, "off")) return false;
    throw CommandFailure{kBadCommandLine, command + ": on or off, not \"" + how + "\""};
}

MassChange FlagChange(const std::string& name, const std::string& how) {
    const auto flag = FindFlag(name);
    if (!flag) throw CommandFailure{kBadCommandLine, "flag: a flag A1 to D8, or a row A to D, not \"" + name + "\""};
    // The flag's name has been checked by now, so when both words are wrong the name is the one
    // reported.
    const massedit::FlagRow row = massedit::FlagRowOf(flag->letter, OnOrOff("flag", how));
    const int bit = flag->bit;
    MassChange change;
    // A3 with on reads "flag A3 on"; a whole row A reads "flags A1-8 on".
    change.what = (bit == console::kAllBits ? std::string("flags ") + row.letter + "1-8" : "flag " + FlagNameText(*flag)) +
                  (row.on ? " on" : " off");
    // The write is worked out once, when the closure is made, and handed out again for each
    // record.
    change.writes = [write = massedit::FlagWrite(row, bit)](const massedit::RecordBytes&) { return FieldWrites{write}; };
    return change;
}

MassChange AllFlagsChange(const std::string& how) {
    const bool on = OnOrOff("flags", how);
    MassChange change;
    change.what = std::string("all users: flags A..D ") + (on ? "on" : "off");
    change.writes = [on](const massedit::RecordBytes&) { return massedit::AllFlagsWrites(on); };
    return change;
}

// ---- the subcommands -------------------------------------------------------------

CLI::App* AddMassChange(CLI::App& app, const std::string& name, const std::string& about,
                        std::shared_ptr<MassChangeOptions> options, bool where) {
    // Sets up what the four subcommands share and returns the command, so that the caller can add
    // its own words and callback.
    CLI::App* command = app.add_subcommand(name, about);
    // Where the option exists it is required, so changing everyone has to be asked for with `all`.
    // Without it options->where stays empty and is not read.
    if (where) {
        command->add_option("--where,-w", options->where, "which users (an expression; `all` for every user)")
            ->type_name("EXPR")
            ->required();
    }
    AddWriteOptions(*command, options->write);
    AddOutputOptions(*command, options->output);
    return command;
}

}  // namespace

// Each block keeps its words in shared pointers, because CLI11 fills them after this function has
// returned and the stored closure reads them later still. The callbacks change nothing themselves;
// they put the work into `chosen`, which is held by reference and must outlive the parse.
void AddWriteCommands(CLI::App& app, Command& chosen) {
    {
        auto options = std::make_shared<MassChangeOptions>();
        auto assignments = std::make_shared<std::vector<std::string>>();
        CLI::App* set = AddMassChange(app, "set", "set numeric fields of the chosen users", options, true);
        set->add_option("assignments", *assignments, "FIELD=VALUE: " + NamesText(userbase::EditKind::Number))
            ->required();
        set->callback([&chosen, options, assignments] {
            chosen = [options, assignments](Session& s) {
                MassChange change = SetChange(*assignments);
                // Read after the assignments, so a mistake there is reported ahead of one in the
                // expression.
                change.where = WhereExpression(options->where);
                return RunMassChange(s, *options, change);
            };
        });
    }
    {
        auto options = std::make_shared<MassChangeOptions>();
        auto name = std::make_shared<std::string>();
        auto how = std::make_shared<std::string>();
        CLI::App* sw = AddMassChange(app, "switch", "turn a switch on, off or over for the chosen users", options, true);
        sw->add_option("name", *name, NamesText(userbase::EditKind::Switch))
            ->required();
        sw->add_option("how", *how, "on, off or toggle")->required();
        sw->callback([&chosen, options, name, how] {
            chosen = [options, name, how](Session& s) {
                // The name and the state are checked here, when the chosen command runs, not while
                // the command line is parsed.
                MassChange change = SwitchChange(*name, *how);
                change.where = WhereExpression(options->where);
                return RunMassChange(s, *options, change);
            };
        });
    }
    {
        auto options = std::make_shared<MassChangeOptions>();
        auto name = std::make_shared<std::string>();
        auto how = std::make_shared<std::string>();
        CLI::App* flag = AddMassChange(app, "flag", "turn one flag, or a row of eight, on or off for the chosen users",
                                       options, true);
        flag->add_option("flag", *name, "A1 to D8, or A to D for all eight of a row")->required();
        flag->add_option("how", *how, "on or off")->required();
        flag->callback([&chosen, options, name, how] {
            chosen = [options, name, how](Session& s) {
                MassChange change = FlagChange(*name, *how);
                change.where = WhereExpression(options->where);
                return RunMassChange(s, *options, change);
            };
        });
    }
    {
        auto options = std::make_shared<MassChangeOptions>();
        auto how = std::make_shared<std::string>();
        CLI::App* flags = AddMassChange(app, "flags", "turn every flag A-D of every user on or off", options, false);
        flags->add_option("how", *how, "on or off")->required();
        flags->callback([&chosen, options, how] {
            // No expression is set, so the change goes to every user.
            chosen = [options, how](Session& s) { return RunMassChange(s, *options, AllFlagsChange(*how)); };
        });
    }
}

}  // namespace kestrum::app::cli
