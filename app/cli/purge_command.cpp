/*
 * Marks deleted the users whose last call lies too far back, by building one MassChange and
 * running it through the engine with a PurgeSink that counts, lists and shows progress. A dry run
 * makes a single planning pass that fills a table. A real run makes two passes: a plan, whose
 * count decides whether there is anything to do and goes into the gate's question, then the write
 * itself once OpenWrite has given a session. Each pass has a sink of its own.
 */
#include "app/cli/purge_command.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "app/cli/progress_bar.h"
#include "app/cli/user_columns.h"
#include "app/cli/user_fields.h"
#include "app/cli/where_expression.h"
#include "app/cli/write_gate.h"
#include "host/environment.h"
#include "massedit/age_rule.h"
#include "massedit/purge_rule.h"
#include "userbase/user_record.h"

namespace kestrum::app::cli {

namespace {

// A purge may look back at most a hundred years.
constexpr long kMostDays = 36500;

struct PurgeOptions {
    std::string inactive;
    std::string where;
    WriteOptions write;
    OutputOptions output;
};

long DaysOf(const std::string& text) {
    const auto days = host::WholeNumberUpTo(text, kMostDays);
    if (!days || *days < 1) {
        throw CommandFailure{kBadCommandLine, "purge: --inactive wants a whole number of days from 1 to " +
                                                  std::to_string(kMostDays) + ", not \"" + text + "\""};
    }
    return *days;
}

std::string Users(long n) { return std::to_string(n) + (n == 1 ? " user" : " users"); }

// Who goes, and who is passed by for want of a last call, a row each as the
// scan finds them; the progress on standard error.
class PurgeSink final : public massedit::MassChangeSink {
public:
    PurgeSink(bool quiet, const host::Date& today, TableWriter* listed) : quiet_(quiet), today_(today), listed_(listed) {}
    void starting(long users) override { bar_.emplace(std::cerr, ShowsProgress(quiet_, users), "Reading users", users); }
    // Three kinds are told apart: `changes` set is a user purged, unset with a last call is one
    // who stays and gets no row, unset without one is skipped and counted. The count is raised
    // before the table is looked at, so it also holds in passes that list nothing.
    void selected(const userbase::UserFile&, long record, const std::uint8_t* bytes, bool changes) override {
        const auto last = massedit::LastCallOf(massedit::RecordInMemory(bytes), today_);
        if (!changes && last) return;  // called lately: stays
        if (!changes) ++skipped;
        if (listed_ == nullptr) return;
        // The length is given because the 8 bytes are not taken to end in a NUL. They are shown as
        // stored when no date can be made of them.
        const std::string stored(reinterpret_cast<const char*>(bytes + userbase::UserRecord::lastDate), 8);
        listed_->add({Cell(record), NameCell(bytes), Cell(last ? IsoDate(*last) : stored),
                      Cell(std::string(changes ? "purged" : "skipped: no last call"))});
    }
    // Needs starting() first, which makes the bar once the number of users is known; finish() also
    // works without one.
    void step(long visited) override { bar_->step(visited); }
    void finish() {
        if (bar_) bar_->finish();
    }
    long skipped = 0;

private:
    bool quiet_;
    host::Date today_;
    TableWriter* listed_;
    std::optional<ProgressBar> bar_;
};

int Purge(Session& s, const PurgeOptions& options) {
    const long days = DaysOf(options.inactive);
    std::optional<Expression> where;
    if (!options.where.empty()) where = WhereExpression(options.where);
    s.findInstallation();
    Kestrum& k = s.k();
    // One date serves the rule and the sinks, so a run that passes midnight cannot judge a user in
    // two ways.
    const host::Date today = massedit::DateOfToday(k.con.TODAY());
    massedit::MassChange purge = massedit::PurgeChange(today, days, where ? where->predicate() : massedit::Predicate{});
    // The sinks take the last call and the name out of the record's bytes, so the pass reads whole
    // records.
    purge.read = massedit::RecordRead::Whole;
    if (where) purge.what = "where " + where->text() + ": " + purge.what;

    if (options.write.dryRun) {
        Output output(options.output);
        // The last width, 21, is the length of the longest entry, "skipped: no last call".
        TableWriter table(output.stream(), {"record", "name", "last-call", "purge"}, options.output.format(),
                          {6, 35, 10, 21});
        PurgeSink listing(s.options().quiet, today, &table);
        const massedit::MassChangeOutcome plan = massedit::PlanMassChange(k, purge, listing);
        listing.finish();
        table.end();
        output.close();
        if (!s.options().quiet) {
            std::cerr << Users(plan.changed) << " would be marked deleted, " << listing.skipped
                      << " skipped without a last call; nothing written.\n";
        }
        return kDone;
    }
    PurgeSink counting(s.options().quiet, today, nullptr);
    const massedit::MassChangeOutcome plan = massedit::PlanMassChange(k, purge, counting);
    counting.finish();
    if (plan.changed == 0) {
        std::cout << "No user has been inactive for more than " << days << (days == 1 ? " day" : " days")
                  << "; nothing written.\n";
        return kDone;
    }
    auto session = OpenWrite(s, options.write,
                             "Mark " + Users(plan.changed) + " of " + k.ra.usersBbs() + " deleted (" + purge.what + ")",
                             purge.what);
    if (!session) return kDone;
    // A fresh sink, since `skipped` only grows: with 4 users lacking a last call, using the
    // counting one again would report 8. The closing figures come from this pass, not from the
    // plan.
    PurgeSink writing(s.options().quiet, today, nullptr);
    const massedit::MassChangeOutcome done =
        massedit::RunMassChange(k, *session, purge, writing, massedit::CloseCheck::Checked);
    writing.finish();
    EndChange(*session, done.changed);
    std::cout << "Marked " << Users(done.changed) << " deleted, inactive for more than " << days
              << (days == 1 ? " day" : " days") << "; " << writing.skipped << " skipped without a last call\n";
    return kDone;
}

}  // namespace

void AddPurgeCommand(CLI::App& app, Command& chosen) {
    // Held by the callback and by the stored command, so the options outlive this function and the
    // parsing.
    auto options = std::make_shared<PurgeOptions>();
    CLI::App* purge = app.add_subcommand("purge", "mark deleted every user inactive for more than DAYS days");
    purge->add_option("--inactive", options->inactive, "days since the last call")->type_name("DAYS")->required();
    purge->add_option("--where,-w", options->where, "only among these users (an expression)")->type_name("EXPR");
    AddWriteOptions(*purge, options->write);
    AddOutputOptions(*purge, options->output);
    purge->callback([&chosen, options] { chosen = [options](Session& s) { return Purge(s, *options); }; });
}

}  // namespace kestrum::app::cli
