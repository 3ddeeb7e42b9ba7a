// The lines on row 23 around a mass change: the blank status row, the
// changed line with the user's name, the two layouts of the end line, and
// the tune and key wait that close every change.
#pragma once

#include "lib/context.h"
#include "massedit/mass_change.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

// 79 spaces at row 23 in white on black: the row the names will show on.
void ClearStatusRow(Kestrum& k);

// "Changed " at row 23, then the record's name.
void ShowChangedLine(Kestrum& k, const userbase::UserFile& file, long record);

// A mass change's sink that shows the changed line for every selected
// user, written or not (a numeric field, the all-users flags).
class ChangedLineSink final : public MassChangeSink {
public:
    explicit ChangedLineSink(Kestrum& k) : k_(k) {}
    void selected(const userbase::UserFile& file, long record, const std::uint8_t*, bool) override {
        ShowChangedLine(k_, file, record);
    }

private:
    Kestrum& k_;
};

// After a numeric field change: "Changes Made To n Users  Press A Key!".
void ShowNumericEndLine(Kestrum& k, long count);
// After a switch or flag change: the count at column 35, "Press A Key" at 68.
void ShowSwitchEndLine(Kestrum& k, long count);

// The completion tune, then a wait for any key (not clicked).
void FinishChange(Kestrum& k, bool idle);

}  // namespace kestrum::massedit
