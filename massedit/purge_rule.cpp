/*
 * Turns a number of idle days into a mass change that marks users deleted. PurgeChange splits the
 * work: a predicate picks the records to look at, and the writes function asks VerdictOf whether a
 * record's last call is before the cutoff. DaysBefore works out that cutoff once, so one purge
 * judges its users against the same day.
 */
#include "massedit/purge_rule.h"

#include <chrono>

#include "userbase/field_table.h"

namespace kestrum::massedit {

namespace {

// The name must be a switch in the field table, as the entry found is used unchecked.
const userbase::AttributeSwitch& SwitchNamed(std::string_view name) {
    return userbase::EditableNamed(userbase::EditKind::Switch, name)->sw;
}

}  // namespace

host::Date DaysBefore(const host::Date& date, long days) {
    using namespace std::chrono;
    // Counting in whole days takes care of month lengths and leap years: 90 days before 12-22-2026
    // is 09-23-2026.
    const sys_days then = sys_days(year_month_day(year(date.year), month(static_cast<unsigned>(date.month)),
                                                  day(static_cast<unsigned>(date.day)))) -
                          std::chrono::days(days);
    const year_month_day ymd(then);
    return {static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(ymd.year())};
}

PurgeVerdict VerdictOf(const RecordBytes& user, const host::Date& today, const host::Date& cutoff) {
    const auto last = LastCallOf(user, today);
    if (!last) return PurgeVerdict::NoLastCall;
    // Strictly before: a last call on the cutoff day itself stays.
    return DateNumber(*last) < DateNumber(cutoff) ? PurgeVerdict::Goes : PurgeVerdict::Stays;
}

MassChange PurgeChange(const host::Date& today, long days, Predicate where) {
    const userbase::AttributeSwitch deleted = SwitchNamed("deleted");
    const userbase::AttributeSwitch noKill = SwitchNamed("no-kill");
    // where and not deleted and not no-kill
    Predicate& p = where;
    const int chosen = p.root();
    const int notDeleted = p.negate(p.switchOn(deleted));
    const int notKept = p.negate(p.switchOn(noKill));
    int root = p.join(Predicate::Kind::And, notDeleted, notKept);
    // A negative root means the caller built no condition, so the two exclusions stand alone.
    if (chosen >= 0) root = p.join(Predicate::Kind::And, chosen, root);
    p.setRoot(root);

    MassChange change;
    change.what = "purge of users inactive for more than " + std::to_string(days) + (days == 1 ? " day" : " days");
    change.which = p;
    change.firstRecord = 1;
    const host::Date cutoff = DaysBefore(today, days);
    change.writes = [today, cutoff, deleted](const RecordBytes& user) {
        // No writes leaves the record as it is, for a user without a last call too.
        if (VerdictOf(user, today, cutoff) != PurgeVerdict::Goes) return FieldWrites{};
        return FieldWrites{BitsWrite(deleted.offset, deleted.mask, 0)};
    };
    return change;
}

}  // namespace kestrum::massedit
