#include "app/cli/write_commands.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "app/cli/user_scan.h"
#include "app/cli/write_gate.h"
#include "console/ui/widgets.h"
#include "massedit/age_rule.h"
#include "massedit/attribute_change.h"
#include "massedit/flag_editor.h"
#include "userbase/user_file.h"

namespace kestrum::app::cli {

namespace {

// One field's new bytes in a record, low byte first. A write of bits
// (`bits`) sets and clears them in the byte as the file holds it when it
// is stored; `bytes` is what it makes of the byte the scan read.
struct FieldWrite {
    int field = 0;
    int size = 0;
    std::uint8_t bytes[4] = {};
    bool bits = false;
    std::uint8_t setBits = 0;
    std::uint8_t clearBits = 0;
};
using FieldWrites = std::vector<FieldWrite>;

// One mass change: whom it writes, and what.
struct MassChange {
    std::string what;  // "credits = 500", for the journal and the question
    std::optional<Expression> where;  // nothing: every user
    // The fields the change writes into the record as it stands.
    std::function<FieldWrites(const std::uint8_t* record)> fields;
};

struct MassChangeOptions {
    std::string where;
    WriteOptions write;
    OutputOptions output;
};

bool Chosen(const MassChange& change, const std::uint8_t* record, const host::Date& today) {
    return !change.where || change.where->selects(record, today);
}

// Whether writing the fields would change any byte of the record: a user
// who already stands as asked is selected but not changed, and neither
// written nor journalled.
bool Changes(const FieldWrites& writes, const std::uint8_t* record) {
    for (const FieldWrite& w : writes) {
        if (!std::equal(w.bytes, w.bytes + w.size, record + w.field)) return true;
    }
    return false;
}

std::string Description(const MassChange& change) {
    return change.where ? "where " + change.where->text() + ": " + change.what : change.what;
}

std::string Users(long n) { return std::to_string(n) + (n == 1 ? " user" : " users"); }

std::string OfSelected(long changed, long selected) {
    return std::to_string(changed) + " of " + std::to_string(selected) + " selected " + (selected == 1 ? "user" : "users");
}

int RunMassChange(Session& s, const MassChangeOptions& options, const MassChange& change) {
    s.findInstallation();
    Kestrum& k = s.k();
    const host::Date today = massedit::DateOfToday(k.con.TODAY());
    Table changing;
    changing.columns = {"record", "name"};
    long selected = 0;
    ReadEveryRecord(k, s.options().quiet, "Reading users", [&](long record, const std::uint8_t* bytes) {
        if (!Chosen(change, bytes, today)) return;
        ++selected;
        if (Changes(change.fields(bytes), bytes)) changing.rows.push_back({Cell(record), NameCell(bytes)});
    });
    const long count = static_cast<long>(changing.rows.size());
    if (options.write.dryRun) {
        Output output(options.output);
        WriteTable(output.stream(), changing, options.output.format());
        output.close();
        if (!s.options().quiet) {
            std::cerr << OfSelected(count, selected) << " would change (" << change.what << "); nothing written.\n";
        }
        return kDone;
    }
    if (selected == 0) {
        std::cout << "No user to change; nothing written.\n";
        return kDone;
    }
    if (count == 0) {
        std::cout << "None of " << Users(selected) << " selected would change (" << change.what
                  << "); nothing written.\n";
        return kDone;
    }
    auto journal = OpenWrite(s, options.write,
                             "Change " + Users(count) + " of " + k.ra.usersBbs() + " (" + change.what + ")",
                             Description(change), true);
    if (!journal) return kDone;
    long changed = 0;
    selected = 0;
    userbase::UserFile file = userbase::OpenUserFile(k, 2);
    ProgressBar bar(std::cerr, ShowsProgress(s.options().quiet, count), "Writing users", userbase::UserCount(k, file));
    // Chosen again record by record as it is written, as the menus' scan does.
    ScanRecords(k, file, bar, [&](long record, const std::uint8_t* bytes) {
        if (!Chosen(change, bytes, today)) return;
        ++selected;
        const FieldWrites writes = change.fields(bytes);
        if (!Changes(writes, bytes)) return;
        for (const FieldWrite& w : writes) {
            if (w.bits) {
                journal->writeBitsAt(file, record, userbase::RecordOffset(record, w.field), w.setBits, w.clearBits);
            } else {
                journal->write(file, record, w.field, w.bytes, w.size);
            }
        }
        ++changed;
    });
    journal->storePending();
    userbase::CloseUserFile(k, file);
    EndChange(*journal, changed);
    std::cout << "Changed " << OfSelected(changed, selected) << ": " << change.what << "\n";
    return kDone;
}

// ---- set ---------------------------------------------------------------------

struct Assignment {
    const massedit::NumericField* field;
    std::string name;
    long value;
};

Assignment ParseAssignment(const std::string& text) {
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    const massedit::NumericField* field = FindNumber(name);
    if (eq == std::string::npos || field == nullptr) {
        std::string names;
        for (const auto& n : NumberNames()) names += (names.empty() ? "" : ", ") + std::string(n.name);
        throw CommandFailure{kBadCommandLine, "set: \"" + text + "\" is not FIELD=VALUE with a field of " + names};
    }
    const std::string digits = text.substr(eq + 1);
    const std::string wanted = "a whole number from 0 to " + std::to_string(field->largest);
    bool ok = !digits.empty() && digits.size() <= 10;
    long value = 0;
    for (char c : digits) {
        ok = ok && c >= '0' && c <= '9';
        if (ok) value = value * 10 + (c - '0');
    }
    if (!ok || value > field->largest) {
        throw CommandFailure{kBadCommandLine, "set: " + name + " wants " + wanted + ", not \"" + digits + "\""};
    }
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
        change.what += (change.what.empty() ? "" : ", ") + parsed.back().name + " = " + std::to_string(parsed.back().value);
    }
    change.fields = [parsed](const std::uint8_t*) {
        FieldWrites writes;
        for (const Assignment& a : parsed) {
            // Low byte first in the field's width, as the field menu writes it.
            FieldWrite w;
            w.field = a.field->offset;
            w.size = a.field->bytes;
            for (int i = 0; i < 4; ++i) w.bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(a.value) >> (8 * i));
            writes.push_back(w);
        }
        return writes;
    };
    return change;
}

// ---- switch --------------------------------------------------------------------

MassChange SwitchChange(const std::string& name, const std::string& how) {
    const auto sw = FindSwitch(name);
    if (!sw) {
        std::string names;
        for (const auto& n : SwitchNames()) names += (names.empty() ? "" : ", ") + std::string(n.name);
        throw CommandFailure{kBadCommandLine, "switch: unknown switch \"" + name + "\" (" + names + ")"};
    }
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
    change.fields = [s, choice](const std::uint8_t* bytes) {
        const auto changed = massedit::SwitchedByte(bytes[s.offset], s.mask, choice);
        FieldWrite w;
        w.field = s.offset;
        w.size = 1;
        w.bytes[0] = changed.value_or(bytes[s.offset]);
        return FieldWrites{w};
    };
    return change;
}

// ---- flag and flags --------------------------------------------------------------

bool OnOrOff(const std::string& command, const std::string& how) {
    if (SameName(how, "on")) return true;
    if (SameName(how, "off")) return false;
    throw CommandFailure{kBadCommandLine, command + ": on or off, not \"" + how + "\""};
}

MassChange FlagChange(const std::string& name, const std::string& how) {
    const auto flag = FindFlag(name);
    if (!flag) throw CommandFailure{kBadCommandLine, "flag: a flag A1 to D8, or a row A to D, not \"" + name + "\""};
    const massedit::FlagRow row = massedit::FlagRowOf(flag->letter, OnOrOff("flag", how));
    const int bit = flag->bit;
    MassChange change;
    change.what = (bit == console::kAllBits ? std::string("flags ") + row.letter + "1-8" : "flag " + FlagNameText(*flag)) +
                  (row.on ? " on" : " off");
    change.fields = [row, bit](const std::uint8_t* bytes) {
        FieldWrite w;
        w.field = row.offset;
        w.size = 1;
        w.bytes[0] = massedit::ChangedFlags(bytes[row.offset], row, bit);
        // One flag of eight: the other seven as the file holds them at the
        // store, which another program may have written since the scan.
        if (bit != console::kAllBits) {
            const massedit::FlagBits flagBits = massedit::FlagBitsOf(row, bit);
            w.bits = true;
            w.setBits = flagBits.set;
            w.clearBits = flagBits.clear;
        }
        return FieldWrites{w};
    };
    return change;
}

MassChange AllFlagsChange(const std::string& how) {
    const bool on = OnOrOff("flags", how);
    MassChange change;
    change.what = std::string("all users: flags A..D ") + (on ? "on" : "off");
    change.fields = [on](const std::uint8_t*) {
        FieldWrites writes;
        for (int offset : userbase::kFlagOffsets) {
            FieldWrite w;
            w.field = offset;
            w.size = 1;
            w.bytes[0] = on ? 255 : 0;
            writes.push_back(w);
        }
        return writes;
    };
    return change;
}

// ---- the subcommands -------------------------------------------------------------

CLI::App* AddMassChange(CLI::App& app, const std::string& name, const std::string& about,
                        std::shared_ptr<MassChangeOptions> options, bool where) {
    CLI::App* command = app.add_subcommand(name, about);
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

void AddWriteCommands(CLI::App& app, Command& chosen) {
    {
        auto options = std::make_shared<MassChangeOptions>();
        auto assignments = std::make_shared<std::vector<std::string>>();
        CLI::App* set = AddMassChange(app, "set", "set numeric fields of the chosen users", options, true);
        set->add_option("assignments", *assignments, "FIELD=VALUE: credits pending security screen-length group "
                                                     "language last-dob-check")
            ->required();
        set->callback([&chosen, options, assignments] {
            chosen = [options, assignments](Session& s) {
                MassChange change = SetChange(*assignments);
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
        sw->add_option("name", *name, "deleted clear-screen page-pause ansi no-kill xfer-priority full-screen-editor "
                                      "quiet hot-keys avatar full-screen-viewer hidden page-priority no-echo guest "
                                      "post-bill")
            ->required();
        sw->add_option("how", *how, "on, off or toggle")->required();
        sw->callback([&chosen, options, name, how] {
            chosen = [options, name, how](Session& s) {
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
            chosen = [options, how](Session& s) { return RunMassChange(s, *options, AllFlagsChange(*how)); };
        });
    }
}

}  // namespace kestrum::app::cli
