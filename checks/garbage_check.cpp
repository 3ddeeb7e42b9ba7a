#include "checks/garbage_check.h"

#include "checks/progress.h"
#include "checks/report.h"
#include "lib/fatal.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

namespace {

struct FieldCheck {
    GarbageField field;
    int offset;
    std::string_view statusLabel;
    std::string_view entryLabel;
};

constexpr FieldCheck kFields[] = {
    {GarbageField::Name, userbase::UserRecord::name, "GARBAGE Charecters In NAME CHECKING:- ",
     " (NAME) contains garbage charectors!"},
    {GarbageField::Handle, userbase::UserRecord::handle, "GARBAGE Charecters In HANDLE CHECKING:- ",
     " (HANDLE) contains garbage charectors!"},
    {GarbageField::Location, userbase::UserRecord::location, "GARBAGE Charecters In LOCATION CHECKING:- ",
     " (LOCATION) contains garbage charectors!"},
};

bool Allowed(unsigned char c, GarbageField field) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ') return true;
    return field == GarbageField::Location && ((c >= '0' && c <= '9') || c == '.' || c == ',');
}

}  // namespace

bool CleanText(std::string_view text, GarbageField field) {
    for (const char c : text) {
        if (!Allowed(static_cast<unsigned char>(c), field)) return false;
    }
    return true;
}

void RunGarbageCheck(Kestrum& k, std::string_view title, const std::string& workFileName) {
    k.silentNames = true;
    Report report = StartReport(k, title, "GARBLE.DUP", workFileName);
    if (report.trouble) {
        k.silentNames = false;
        AbandonReport(k, report, *report.trouble);
        return;
    }
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long n = userbase::UserCount(k, file);
    for (long u = 0; u < n; ++u) {
        k.safePoint();
        ShowProgress(k, u, n - 1);
        text::Text name;
        for (const FieldCheck& f : kFields) {
            k.con.MOVETO(1, 0);
            k.con.SETCOLOR(15, 0);
            k.con.PUTSTR(f.statusLabel);
            const text::Text shown = userbase::ShowName(k, file, userbase::RecordOffset(u, f.offset));
            if (f.field == GarbageField::Name) name = shown;
            k.con.PUTLINE(name);
            if (!CleanText(shown, f.field)) AddReportEntry(k, report, name, f.entryLabel, "");
        }
    }
    k.silentNames = false;
    userbase::CloseUserFileUnchecked(k, file);
    FinishReport(k, report);
}

}  // namespace kestrum::checks
