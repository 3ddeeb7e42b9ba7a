#include "checks/garbage_check.h"

#include <algorithm>

#include "checks/pass_status.h"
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

// The location's status line is drawn last and over the other two.
static_assert(kFields[2].statusLabel.size() >= kFields[0].statusLabel.size() &&
              kFields[2].statusLabel.size() >= kFields[1].statusLabel.size());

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

// How many characters the name display shows of a field, before padding.
int ShownCharacters(const std::uint8_t* record, int offset) {
    const int length = record[offset];
    int characters = 0;
    for (int i = 1; i <= length && characters < static_cast<int>(text::kMaxLength); ++i) {
        if (record[offset + i] != 0) ++characters;
    }
    return characters;
}

bool FieldHasGarbage(const std::uint8_t* record, const FieldCheck& f) {
    const int length = record[f.offset];
    int characters = 0;
    for (int i = 1; i <= length && characters < static_cast<int>(text::kMaxLength); ++i) {
        const std::uint8_t c = record[f.offset + i];
        if (c == 0) continue;
        ++characters;
        if (!Allowed(c, f.field)) return true;
    }
    // The padding of a short text is spaces, which every field allows.
    return false;
}

int GarbageFields(const std::uint8_t* record) {
    int count = 0;
    for (const FieldCheck& f : kFields) count += FieldHasGarbage(record, f) ? 1 : 0;
    return count;
}

bool HasGarbage(const std::uint8_t* record) {
    for (const FieldCheck& f : kFields) {
        if (FieldHasGarbage(record, f)) return true;
    }
    return false;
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
    bool whole = false;
    const auto shown = [&](long u, const FieldCheck& f) {
        return whole ? ShownFromRecord(k, block.Record(u), f.offset)
                     : userbase::ShowName(k, file, userbase::RecordOffset(u, f.offset));
    };
    // What a user leaves on the status line: the location's line, with the name.
    PassStatus status(k, n - 1, [&](long u) { DrawStatusLine(k, kFields[2].statusLabel, shown(u, kFields[0])); });
    for (long first = 0; first < n; first += kBlockUsers) {
        const long last = std::min(first + kBlockUsers, n);
        whole = block.Read(k, file.handle, first, last - first);
        for (long u = first; u < last; ++u) {
            status.Start(u);
            const bool lineByLine = !whole || (!report.full() && HasGarbage(block.Record(u))) ||
                                    !status.PutOff(u, ShownLength(ShownCharacters(block.Record(u), kFields[0].offset)));
            // A full report still counts what it leaves out.
            if (!lineByLine && report.full()) report.notListed += GarbageFields(block.Record(u));
            if (lineByLine) {
                // Each field's line in turn, with its finding under it.
                status.Flush();
                text::Text name;
                for (const FieldCheck& f : kFields) {
                    k.con.MOVETO(1, 0);
                    k.con.SETCOLOR(15, 0);
                    k.con.PUTSTR(f.statusLabel);
                    const text::Text text = shown(u, f);
                    if (f.field == GarbageField::Name) name = text;
                    k.con.PUTLINE(name);
                    if (CleanText(text, f.field)) continue;
                    if (report.full()) {
                        ++report.notListed;
                    } else {
                        AddReportEntry(k, report, name, f.entryLabel, "");
                    }
                }
            }
        }
        // The put-off users' names are in this block.
        status.Flush();
    }
    k.silentNames = false;
    userbase::CloseUserFileUnchecked(k, file);
    FinishReport(k, report);
}

}  // namespace kestrum::checks
