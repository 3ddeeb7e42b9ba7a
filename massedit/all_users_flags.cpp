/*
 * Asks for a yes, opens a write session and runs a mass change that gives a record the same flag
 * bytes whatever it held before. The count the run made ends the session first and then goes into
 * the closing line; a no, or a session that does not open, leaves before any of this.
 */
#include "massedit/all_users_flags.h"

#include "console/ui/widgets.h"
#include "massedit/selection_scan.h"
#include "massedit/status_lines.h"
#include "massedit/mass_change.h"
#include "massedit/write_gate.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

void RunAllUsersFlags(Kestrum& k, bool on) {
    const char* question = on ? "You Are About To Turn ALL Flags A..D ON, Continue (y/N)  "  // as long as the OFF bar, over the description's "!"
                              : "You Are About To Turn ALL Flags A..D OFF, Continue (y/N) ";
    if (!console::ConfirmLine(k, " W A R N I N G! ", question)) return;
    auto session = OpenWriteOnScreen(k, std::string("all users: flags A..D ") + (on ? "on" : "off"));
    if (!session) return;
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(23, 3);
    k.con.PUTSTR(text::Spaces(69));
    MassChange change;
    // No `which` is set, so no criterion narrows the change. The lambda ignores the record's
    // present bytes.
    change.writes = [on](const RecordBytes&) { return AllFlagsWrites(on); };
    ChangedLineSink sink(k);
    const MassChangeOutcome outcome = RunMassChange(k, *session, change, sink, CloseCheck::Unchecked);
    session->end(outcome.madeTo());
    ShowSwitchEndLine(k, outcome.madeTo());
    FinishChange(k, true);
}

FieldWrites AllFlagsWrites(bool on) {
    FieldWrites writes;
    for (int offset : userbase::kFlagOffsets) writes.push_back(ByteWrite(offset, on ? 255 : 0));
    return writes;
}

}  // namespace kestrum::massedit
