#include "checks/garbage_check.h"

#include <algorithm>

#include "checks/progress.h"
#include "checks/record_block.h"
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

// The longest text a length byte can announce ends inside the record, so a
// record read whole holds every byte the name display would read.
static_assert(userbase::UserRecord::handle + 1 + 255 <= userbase::kRecordSize);

// A field's text from its record in memory, as the name display reads it
// from the file; the colour changes as the display's does.
text::Text ShownFromRecord(Kestrum& k, const std::uint8_t* record, int offset) {
    k.con.SETCOLOR(14, 0);
    const int length = record[offset];
    text::Text shown;
    for (int i = 1; i <= length; ++i) text::AppendChar(shown, record[offset + i]);
    if (shown.size() < 24) shown.append(24 - shown.size(), ' ');
    return shown;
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
    // The records are read a block at a time; a block that does not come
    // whole is read field by field from the file, as it always was.
    RecordBlock block;
    for (long first = 0; first < n; first += kBlockUsers) {
        const long last = std::min(first + kBlockUsers, n);
        const bool whole = block.Read(k, file.handle, first, last - first);
        for (long u = first; u < last; ++u) {
            k.safePoint();
            ShowProgress(k, u, n - 1);
            text::Text name;
            for (const FieldCheck& f : kFields) {
                k.con.MOVETO(1, 0);
                k.con.SETCOLOR(15, 0);
                k.con.PUTSTR(f.statusLabel);
                const text::Text shown = whole ? ShownFromRecord(k, block.Record(u), f.offset)
                                               : userbase::ShowName(k, file, userbase::RecordOffset(u, f.offset));
                if (f.field == GarbageField::Name) name = shown;
                k.con.PUTLINE(name);
                if (!CleanText(shown, f.field)) AddReportEntry(k, report, name, f.entryLabel, "");
            }
        }
    }
    k.silentNames = false;
    userbase::CloseUserFileUnchecked(k, file);
    FinishReport(k, report);
}

}  // namespace kestrum::checks
