// The numeric fields of the field menu: credits, pending, security, screen
// length, last DOB check, language and group. A new value is typed and
// written into every selected record; every selected user is counted.
#pragma once

#include <string_view>

#include "lib/context.h"
#include "massedit/selection_scan.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

struct NumericField {
    std::string_view prompt;
    int offset;             // in the record
    int limitColumn;        // of the digit field
    long largest;           // the largest value accepted
    int bytes;              // stored width: 4 (a 32-bit number), 2 or 1
};

// Screen length and group are bounded by their digits; the others by what
// the entry field takes. Credits and pending are stored as 32-bit numbers:
// all four bytes are written, or a balance above 65535 or in debit would
// keep its high word and come out as a different number.
namespace Numbers {
inline constexpr NumericField credits{"  Enter NEW Credits  ", userbase::UserRecord::credits, 15, 65535, 4};
inline constexpr NumericField pending{"  Enter NEW Pending  ", userbase::UserRecord::pending, 15, 65535, 4};
inline constexpr NumericField security{"  Enter NEW Security ", userbase::UserRecord::security, 15, 65535, 2};
inline constexpr NumericField screenLength{" Enter NEW Scrn Lgth ", userbase::UserRecord::screenLength, 12, 99, 2};
inline constexpr NumericField lastDobCheck{" Enter Last DOB Check", userbase::UserRecord::lastDobCheck, 13, 255, 1};
inline constexpr NumericField language{" Enter NEW Language  ", userbase::UserRecord::language, 13, 255, 1};
inline constexpr NumericField group{" Enter NEW Group     ", userbase::UserRecord::group, 13, 999, 2};
}  // namespace Numbers

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field);

}  // namespace kestrum::massedit
