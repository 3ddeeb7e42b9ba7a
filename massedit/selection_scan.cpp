#include "massedit/selection_scan.h"

#include <string>

#include "massedit/age_rule.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

using userbase::RecordOffset;
using userbase::UserRecord::birthDate;
using userbase::UserRecord::security;

namespace {

// Two characters of a record as one read of two bytes, first byte first.
std::string TwoChars(Kestrum& k, const userbase::UserFile& file, long record, int field) {
    const std::uint16_t word = userbase::ReadWord(k, file, RecordOffset(record, field));
    return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

}  // namespace

std::optional<long> UserValue(Kestrum& k, const userbase::UserFile& file, Source source, long record,
                              const host::Date& today) {
    if (source == Source::Security) return userbase::ReadWord(k, file, RecordOffset(record, security));
    // MM-DD-YY: year characters at 6-7 of the date, month at 0-1.
    const std::string year = TwoChars(k, file, record, birthDate + 6);
    const std::string month = TwoChars(k, file, record, birthDate);
    return AgeOn(month, year, today);
}

std::string Describe(const Selection& selection) {
    const Criterion& c = selection.criterion;
    std::string text = c.source == Source::Security ? "security" : "age";
    switch (c.comparison) {
        case Comparison::Equal: text += " equal to "; break;
        case Comparison::Greater: text += " greater than "; break;
        case Comparison::Less: text += " less than "; break;
    }
    text += std::to_string(selection.value);
    if (!selection.field.empty()) text += ": " + selection.field;
    return text;
}

void SelectionScan(Kestrum& k, const Selection& selection, const RecordChange& change, CloseCheck close,
                   const std::function<void()>& beforeClose) {
    userbase::UserFile file = userbase::OpenUserFile(k, 2);
    const long users = userbase::UserCount(k, file);
    const host::Date today = DateOfToday(k.con.TODAY());
    for (long i = 0; i < users; ++i) {
        k.safePoint();
        const auto value = UserValue(k, file, selection.criterion.source, i, today);
        if (!Selects(selection.criterion, value, selection.value)) continue;
        change(file, i);
    }
    if (beforeClose) beforeClose();
    if (close == CloseCheck::Checked) {
        userbase::CloseUserFile(k, file);
    } else {
        userbase::CloseUserFileUnchecked(k, file);
    }
}

}  // namespace kestrum::massedit
