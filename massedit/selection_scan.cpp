#include "massedit/selection_scan.h"

#include <string>

#include "massedit/age_rule.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

using userbase::recordOffset;
using userbase::UserRecord::birthDate;
using userbase::UserRecord::security;

namespace {

// Two characters of a record as one read of two bytes, first byte first.
std::string TwoChars(Kestrum& k, long record, int field) {
    const std::uint16_t word = userbase::ReadWord(k, recordOffset(record, field));
    return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

}  // namespace

std::optional<long> UserValue(Kestrum& k, Source source, long record, const host::Date& today) {
    if (source == Source::Security) return userbase::ReadWord(k, recordOffset(record, security));
    // MM-DD-YY: year characters at 6-7 of the date, month at 0-1.
    const std::string year = TwoChars(k, record, birthDate + 6);
    const std::string month = TwoChars(k, record, birthDate);
    return AgeOn(month, year, today);
}

void CloseUserFileUnchecked(Kestrum& k) {
    lib::FileError ignored = 0;
    k.files.FCLOSE(k.userHandle, ignored);
    k.userHandle = 0;
}

void SelectionScan(Kestrum& k, const Selection& selection, const RecordChange& change, CloseCheck close) {
    userbase::OpenUserFile(k, 2);
    const long users = userbase::UserCount(k);
    const host::Date today = DateOfToday(k.con.TODAY());
    for (long i = 0; i < users; ++i) {
        k.safePoint();
        const auto value = UserValue(k, selection.criterion.source, i, today);
        if (!Selects(selection.criterion, value, selection.value)) continue;
        k.currentRecord = i;
        change(i);
    }
    if (close == CloseCheck::Checked) {
        userbase::CloseUserFile(k);
    } else {
        CloseUserFileUnchecked(k);
    }
}

}  // namespace kestrum::massedit
