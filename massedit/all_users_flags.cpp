#include "massedit/all_users_flags.h"

#include "console/ui/widgets.h"
#include "massedit/selection_scan.h"
#include "massedit/status_lines.h"
#include "massedit/user_file_change.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

void RunAllUsersFlags(Kestrum& k, bool on) {
    const char* question = on ? "You Are About To Turn ALL Flags A..D ON, Continue (y/N)  "  // as long as the OFF bar, over the description's "!"
                              : "You Are About To Turn ALL Flags A..D OFF, Continue (y/N) ";
    if (!console::ConfirmLine(k, " W A R N I N G! ", question)) return;
    auto change = UserFileChange::Begin(k, std::string("all users: flags A..D ") + (on ? "on" : "off"));
    if (!change) return;
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(23, 3);
    k.con.PUTSTR(text::Spaces(69));
    const std::uint8_t value = on ? 255 : 0;
    long count = 0;
    userbase::UserFile file = userbase::OpenUserFile(k, 2);
    const long users = userbase::UserCount(k, file);
    for (long i = 0; i < users; ++i) {
        k.safePoint();
        for (int offset : userbase::kFlagOffsets) change->write(file, i, offset, &value, 1);
        ++count;
        ShowChangedLine(k, file, i);
    }
    change->storePending();
    userbase::CloseUserFileUnchecked(k, file);
    change->end(count);
    ShowSwitchEndLine(k, count);
    FinishChange(k, true);
}

}  // namespace kestrum::massedit
