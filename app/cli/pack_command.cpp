/*
 * Plans the removal of the deleted users once, then either shows or carries out that one plan.
 * Problems met in planning end the command before anything is printed; a dry run streams the plan
 * as a table and stops. A real run puts the counts to the user through PackGateFace, which the
 * write gate consults, and hands the session it gets, with the same plan, to RunPack. Parsing the
 * command line only stores this work in the chosen command, to be called with a Session.
 */
#include "app/cli/pack_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "app/cli/write_gate.h"
#include "host/descriptor.h"
#include "host/file_io.h"
#include "massedit/age_rule.h"
#include "massedit/criterion.h"
#include "massedit/pack.h"
#include "userbase/user_record.h"

namespace kestrum::app::cli {

namespace {

struct PackOptions {
    std::vector<std::string> areas;
    WriteOptions write;
    OutputOptions output;
};

// Who goes (record, name, last call) and the new number of each user who
// stays, a row a user.
void List(Kestrum& k, const massedit::PackPlan& plan, const OutputOptions& options) {
    const host::Date today = massedit::DateOfToday(k.con.TODAY());
    Output output(options);
    // Rows are streamed without a measuring pass, so the widths are fixed: 10 holds both a date
    // such as 2026-12-22 and the heading new-record.
    TableWriter table(output.stream(), {"record", "name", "last-call", "new-record"}, options.format(), {6, 35, 10, 10});
    // The plan's first file is read as the user file, the one plan.users counts. O_NONBLOCK keeps
    // the open from waiting on a FIFO at that name.
    const host::Descriptor users(::open(plan.files[0].hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    host::SequentialReader records(users.get());
    for (long i = 0; i < plan.users; ++i) {
        const std::uint8_t* record = records.next(static_cast<std::size_t>(userbase::kRecordSize));
        // A file that ends before plan.users records cuts the list short; the rows already written
        // stay and the table is still closed.
        if (record == nullptr) break;
        const long now = plan.newNumber[static_cast<std::size_t>(i)];
        const auto last = massedit::LastCallOf(massedit::RecordInMemory(record), today);
        // A negative new number marks a user who goes. With newNumber {0, -1, 1}, record 0 keeps
        // 0, record 1 shows "goes" and record 2 becomes 1. Without a readable last call the cell
        // is empty, null in JSON.
        table.add({Cell(i), NameCell(record), last ? Cell(IsoDate(*last)) : Cell(),
                   now < 0 ? Cell(std::string("goes")) : Cell(now)});
    }
    table.end();
    output.close();
}

// Nobody may be on line: a caller's record written back at log-off would
// land on another user's number.
class PackGateFace final : public massedit::GateFace {
public:
    PackGateFace(Session& s, const WriteOptions& options, std::string question)
        : inner_(s, options, std::move(question)) {}
    // Answers no without looking at the options, so a --force-online passed on to inner_ has no
    // say here.
    bool writeWhileOnLine(const userbase::CallersOnline&) override { return false; }
    bool confirm() override { return inner_.confirm(); }
    void refused(const massedit::GateRefusal& refusal) override {
        if (refusal.reason == massedit::GateRefusal::Reason::CallersOnLine) {
            throw CommandFailure{kCannotUse, "callers are on line: a pack renumbers the users, and a caller's record "
                                             "written back at log-off would land on another user's. Nothing written "
                                             "(--force-online does not change this)"};
        }
        inner_.refused(refusal);
    }

private:
    CommandLineGateFace inner_;
};

int Pack(Session& s, const PackOptions& options) {
    s.findInstallation();
    Kestrum& k = s.k();
    const massedit::PackPlan plan = massedit::PlanPack(k, options.areas);
    if (!plan.problems.empty()) {
        std::string words;
        for (const std::string& p : plan.problems) words += (words.empty() ? "" : "; ") + p;
        throw CommandFailure{kCannotUse, "pack: " + words + "; nothing written"};
    }
    if (!s.options().quiet) {
        for (const massedit::PackFile& f : plan.files) {
            if (!f.exists) std::cerr << f.name << " is not there: skipped\n";
        }
    }
    // The files that move with USERS.BBS, as the sysop knows them.
    std::string inStep;
    for (const massedit::PackFile& f : plan.files) {
        if (f.exists && f.kind != massedit::PackFile::Kind::Users) inStep += (inStep.empty() ? "" : ", ") + f.name;
    }
    if (inStep.empty()) inStep = "no other file";
    // Tested before the count of zero below, so a dry run lists the users even when none of them
    // would go.
    if (options.write.dryRun) {
        List(k, plan, options.output);
        if (!s.options().quiet) {
            std::cerr << plan.gone << " of " << plan.users << " users would go, and in step " << inStep
                      << "; nothing written.\n";
        }
        return kDone;
    }
    if (plan.gone == 0) {
        std::cout << "No user is marked deleted; nothing written.\n";
        return kDone;
    }
    PackGateFace face(s, options.write,
                      "Pack " + k.ra.usersBbs() + ": " + std::to_string(plan.gone) + " of " + std::to_string(plan.users) +
                          " users go and the others are renumbered");
    // The pack keeps every old file, USERS.BBS with them, as one set, its
    // way back; a USERS.VEK of the old user file alone would be one that
    // must never be restored without the rest.
    auto session = massedit::OpenWrite(k, massedit::kPackDescription, face, massedit::StartupBackup::Never);
    if (!session) return kDone;
    const massedit::Packed packed = massedit::RunPack(k, *session, plan);
    // The change is ended before the refusal is thrown, and with a count of 0, so a refused pack
    // is not put down as plan.gone users changed.
    EndChange(*session, packed.refused.empty() ? plan.gone : 0);
    if (!packed.refused.empty()) throw CommandFailure{kCannotUse, "pack: " + packed.refused};
    std::cout << "Packed " << k.ra.usersBbs() << ": " << plan.gone << " users removed, " << plan.users - plan.gone
              << " kept, and in step " << inStep << ". The old files are kept in " << packed.packSet << "\n";
    return kDone;
}

}  // namespace

void AddPackCommand(CLI::App& app, Command& chosen) {
    // Shared, because the parser fills the options after this function has returned and the stored
    // command reads them later still.
    auto options = std::make_shared<PackOptions>();
    CLI::App* pack = app.add_subcommand("pack", "remove the deleted users, every file moved in step");
    pack->add_option("--areas", options->areas, "folders of Squish and JAM areas besides the message-base folder")
        ->type_name("DIR...");
    AddWriteOptions(*pack, options->write);
    AddOutputOptions(*pack, options->output);
    pack->callback([&chosen, options] { chosen = [options](Session& s) { return Pack(s, *options); }; });
}

}  // namespace kestrum::app::cli
