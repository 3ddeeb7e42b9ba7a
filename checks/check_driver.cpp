#include "checks/check_driver.h"

#include "checks/garbage_check.h"
#include "checks/pair_pass.h"
#include "checks/report_date.h"
#include "checks/work_file.h"
#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"

namespace kestrum::checks {

void RunCheck(Kestrum& k, const CheckDefinition& check) {
    console::WipeAllBands(k);
    console::SHOWSCREEN(k, 8);
    k.con.MOVETO(1, 5);
    k.con.SETCOLOR(15, 8);
    k.con.PUTSTR("Compressing ");
    k.con.SETCOLOR(15, 0);
    k.con.PUTLINE("USER Base For Faster Checking");
    // Shown now: the frame rate would hold it back, and nothing is drawn
    // again until the work file is built.
    k.con.presentNow();
    text::Text title(check.title);
    text::Append(title, ReportDate(k));
    const std::string workFileName = WorkFileName(k);
    if (check.kind == CheckKind::Garbage) {
        RunGarbageCheck(k, title, workFileName);
    } else {
        RunPairPass(k, check, title, workFileName);
    }
}

}  // namespace kestrum::checks
