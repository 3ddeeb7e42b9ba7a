/*
 * Shows the day's callers as a scrolling list and lets one be edited, or a made-up one added, with
 * each change written to the file at once. EditLastCallers loads the file, runs the key loop,
 * sends the chosen caller through the form and a question, then has SaveCaller write it and loads
 * the file afresh. SaveCaller copies the file before it touches an existing one, and the Undo
 * functions try to take back a write that failed part-way. Errors travel as sentences, an empty
 * string meaning success, and one from loading or saving ends the screen.
 */
#include "orlik/last_callers.h"

#include <array>
#include <vector>

#include "orlik/caller_form.h"
#include "orlik/look.h"
#include "orlik/made_up_caller.h"
#include "orlik/named_file.h"
#include "orlik/problem.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/copy_file.h"

namespace kestrum::orlik {

namespace keys = host::keys;
using namespace caller_list;

namespace {

constexpr std::string_view kTitle = "LAST CALLERS";
constexpr KeyHelp kKeys[] = {{"\x18 \x19", "choose"}, {"Enter", "edit"}, {"A", "add a made-up caller"},
                             {"Esc", "leave"}};
// Foreground and background in one number, 113: DrawList takes it apart again as 113 % 16 = 1 and
// 113 / 16 = 7.
constexpr int kHighlight = 1 + 16 * 7;  // as the menus' light bar

// Each gives what is wrong, or nothing when all went well.
std::string NotWholeRecords(const NamedFile& file) {
    // A file of 236 bytes passes as two records; one of 240 leaves 4 over and is refused, since
    // offsets counted in whole records could not be relied on. An empty file passes.
    if (file.size() % static_cast<long>(kLastCallSize) == 0) return "";
    return file.name() + " holds " + std::to_string(file.size()) + " bytes: not a whole number of " +
           std::to_string(kLastCallSize) + "-byte caller records";
}

std::string LoadCallers(Kestrum& k, const std::string& name, std::vector<LastCaller>& callers) {
    callers.clear();
    NamedFile file(k, name);
    if (file.refused("Opening")) return file.failure();
    // A missing file is an empty list and no error; SaveCaller creates it when the first caller is
    // added.
    if (!file.exists()) return "";  // no caller yet today
    if (!file.open(0)) return file.failure();
    if (const std::string why = NotWholeRecords(file); !why.empty()) return why;
    std::array<std::uint8_t, kLastCallSize> record{};
    for (long at = 0; at < file.size(); at += static_cast<long>(kLastCallSize)) {
        if (!file.readAt(at, record.data(), static_cast<long>(kLastCallSize))) return file.failure();
        callers.push_back(DecodeLastCaller(record));
    }
    return "";
}

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

using Record = std::array<std::uint8_t, kLastCallSize>;

// "240 callers (28320 bytes)"
std::string CallersIn(long size) {
    // The division is exact, because SaveCaller has refused a file with a broken record before
    // this is reached.
    const long callers = size / static_cast<long>(kLastCallSize);
    return std::to_string(callers) + (callers == 1 ? " caller (" : " callers (") + std::to_string(size) + " bytes)";
}

// A new file whose bytes could not all be written goes again: no file is
// what there was before.
std::string UndoCreate(NamedFile& file) {
    // The first failure is kept before the removal is tried, as that can fail for a reason of its
    // own and the message needs both.
    const std::string failed = file.failure();
    const std::string why = file.removeCreated();
    if (why.empty()) return failed + ". The caller was not added: there is no " + file.name() + ", as before.";
    return failed + ". " + file.name() + " could not be removed again (" + why + "): it holds part of a caller record.";
}

// An append that failed part-way: the file cut back to its old size.
std::string UndoAppend(NamedFile& file, long oldSize, const std::string& backup) {
    const std::string failed = file.failure();
    // The old size is the offset the new record was to start at, so the cut takes off whatever
    // part of it was written and leaves the earlier records alone.
    const std::string why = file.cutBack(oldSize);
    if (why.empty()) {
        return failed + ". The caller was not added: " + file.name() + " is cut back to its " + CallersIn(oldSize) +
               ", as it was.";
    }
    return failed + ". " + file.name() + " could not be cut back to its " + CallersIn(oldSize) + " (" + why +
           "): it ends in part of a caller record. " + backup + " holds the file as it was.";
}

// A rewrite of record `index` at `at` that failed part-way: the old bytes
// written back wherever the record now differs from them, then read again
// to tell what the file holds.
std::string UndoRewrite(NamedFile& file, long at, std::size_t index, const Record& old, const std::string& backup) {
    const std::string failed = file.failure();
    const std::string caller = "caller " + std::to_string(index + 1);
    auto partWritten = [&](const std::string& why) {
        return failed + ". " + Capitalised(caller) + " may be part-written: " + why + ". " + backup +
               " holds the file as it was.";
    };
    // What the failed write left behind is read back and not assumed: it may have changed nothing,
    // some bytes or the whole record.
    Record now{};
    const long size = static_cast<long>(now.size());
    if (!file.readAt(at, now.data(), size)) return partWritten("reading it back failed (" + file.reason() + ")");
    if (now == old) return failed + ". Nothing of " + caller + " was changed: " + file.name() + " is as it was.";
    // Neither search needs a bound, because the comparison above has shown that at least one byte
    // differs. If bytes 40 to 43 differ, first is 40, last is 43 and four bytes are put back,
    // starting 40 into the record.
    std::size_t first = 0;
    while (now[first] == old[first]) ++first;
    std::size_t last = now.size() - 1;
    while (now[last] == old[last]) --last;
    // Only the bytes that changed: the rest may be what could not be written.
    const long span = static_cast<long>(last - first + 1);
    if (!file.writeAt(at + static_cast<long>(first), old.data() + first, span)) {
        return partWritten("putting its old bytes back failed too (" + file.reason() + ")");
    }
    if (!file.readAt(at, now.data(), size)) return partWritten("reading it back failed (" + file.reason() + ")");
    // A write that reports success is still checked by reading, so the message says the old bytes
    // are back only when they are.
    if (now != old) return partWritten("its old bytes were put back, but it reads otherwise");
    return failed + ". " + Capitalised(caller) + "'s old bytes were put back: " + file.name() + " is as it was.";
}

// Record `index` rewritten with `caller`, or `caller` appended when index
// is the count of records; the file as it was goes to LASTCALL.BAK first.
// A write that fails part-way is undone as far as it can be, and the
// words say what the file holds then.
std::string SaveCaller(Kestrum& k, const std::string& name, std::size_t index, const LastCaller& caller) {
    NamedFile file(k, name);
    Record record{};
    // With no file there is nothing to copy or read: the caller is laid over a zeroed record,
    // which becomes the whole file.
    if (!file.exists()) {
        if (file.refused("Creating")) return file.failure();
        ApplyLastCaller(record, caller);
        if (!file.create()) return file.failure();
        // A close that fails counts as a failed write, and the new file is removed again.
        if (!file.write(record.data(), static_cast<long>(record.size())) || !file.close()) return UndoCreate(file);
        return "";
    }
    if (!file.open(2)) return file.failure();
    if (const std::string why = NotWholeRecords(file); !why.empty()) return why;
    const long at = static_cast<long>(index * kLastCallSize);
    // The file is measured anew, as it may have shrunk since the list was loaded. Index 5 starts
    // at 590; in a file of 472 bytes, four records, writing there would leave a gap.
    if (at > file.size()) return name + " has fewer callers than when it was read";
    const std::string backup = WithExtension(name, "BAK");
    // This must come before the first write: the messages of a failed undo point to this copy.
    // When it cannot be made, the file is left unwritten.
    const lib::CopyOutcome copy = lib::CopyToNewFile(k, name, backup);
    if (!copy.ok) return Capitalised(copy.inWords()) + ". Nothing was written to " + name + ".";
    // An index equal to the count of records falls exactly on the end: 240 * 118 = 28320 in a file
    // of 28320 bytes. There is no old record to read then, and the new one starts from zeros.
    const bool append = at == file.size();
    if (!append && !file.readAt(at, record.data(), static_cast<long>(record.size()))) return file.failure();
    // UndoRewrite needs the bytes as they were, and the next line changes the record in place.
    const Record old = record;
    // Laid over the bytes just read and not over a blank record, so that fields left alone and the
    // other bits of the last byte keep what the file held.
    ApplyLastCaller(record, caller);
    if (!file.writeAt(at, record.data(), static_cast<long>(record.size()))) {
        return append ? UndoAppend(file, at, backup) : UndoRewrite(file, at, index, old, backup);
    }
    if (!file.close()) return file.failure();
    return "";
}

std::string Right(const std::string& text, std::size_t width) { return RightAligned(text, width); }

// One row of the list, or of its heading: 78 columns.
std::string ListRow(const std::string& line, const std::string& name, const std::string& city,
                    const std::string& baud, const std::string& calls, const std::string& on, const std::string& off,
                    const std::string& hidden) {
    // The columns before the last take 72 places, which leaves six, just enough for the heading
    // "Hidden". A change of one width has to be made up in another.
    return Fit(" " + Right(line, 3) + " " + Fit(name, 22) + " " + Fit(city, 15) + " " + Right(baud, 6) + " " +
                   Right(calls, 7) + "  " + Fit(on, 5) + " " + Fit(off, 5) + " " + hidden,
               78);
}

// Goes through the same layout as the heading, so the two stay aligned.
std::string ListRow(const LastCaller& c) {
    return ListRow(std::to_string(c.line), c.name, c.city, std::to_string(c.baud), std::to_string(c.calls), c.logOn,
                   c.logOff, c.hidden ? "yes" : "");
}

void DrawList(Kestrum& k, const std::string& name, const std::vector<LastCaller>& callers, std::size_t top,
              std::size_t chosen) {
    ClearInside(k, 1, kFrameBottom - 1);
    PutAt(k, 2, 3, colour::kHeading, 0, "TODAY'S CALLERS");
    PutAt(k, 2, 19, colour::kValue, 0, std::to_string(callers.size()));
    // Placed one column after the count, however many digits it has: 240 callers put it at 19 + 3
    // + 1 = 23.
    PutAt(k, 2, 19 + static_cast<int>(std::to_string(callers.size()).size()) + 1, colour::kText, 0,
          Fit("in " + name, 50));
    PutAt(k, 4, 1, colour::kHeading, 0, ListRow("Ln", "Name", "City", "Baud", "Calls", "On", "Off", "Hidden"));
    PutAt(k, 5, 2, colour::kBox, 0, std::string(76, glyph::kHorizontal));
    if (callers.empty()) {
        PutAt(k, kFirstRow + 2, 3, colour::kText, 0, "No callers today.");
        PutAt(k, kFirstRow + 3, 3, colour::kText, 0, "A adds a made-up caller and starts the file.");
        return;
    }
    for (int r = 0; r < kRows; ++r) {
        const std::size_t i = top + static_cast<std::size_t>(r);
        if (i >= callers.size()) break;
        // A hidden caller is drawn in the quiet colour, but the light bar overrides it on the
        // chosen row.
        const int fg = callers[i].hidden ? colour::kQuiet : colour::kValue;
        const bool isChosen = i == chosen;
        PutAt(k, kFirstRow + r, 1, isChosen ? kHighlight % 16 : fg, isChosen ? kHighlight / 16 : 0,
              ListRow(callers[i]));
    }
    // The range is shown only when the list does not fit. It counts from 1, and the minimum keeps
    // its end from passing the last caller on a short final page.
    if (callers.size() > static_cast<std::size_t>(kRows)) {
        PutAt(k, kFirstRow + kRows, 3, colour::kQuiet, 0,
              "Callers " + std::to_string(top + 1) + "-" +
                  std::to_string(std::min(callers.size(), top + static_cast<std::size_t>(kRows))) + " of " +
                  std::to_string(callers.size()));
    }
}

bool Confirmed(Kestrum& k, const std::string& question) {
    const bool yes = console::ConfirmLine(k, " " + std::string(kTitle) + " ", " " + question + " (y/N) ");
    // The row is blanked whatever the answer was, before a note or the list is drawn again.
    PutAt(k, 23, 0, colour::kText, 0, std::string(80, ' '));
    return yes;
}

}  // namespace

void EditLastCallers(Orlik& o, const std::string& lastcall) {
    Kestrum& k = o.k;
    const std::string title(kTitle);
    DrawFrame(k, kTitle, kKeys);
    std::vector<LastCaller> callers;
    if (const std::string why = LoadCallers(k, lastcall, callers); !why.empty()) return GiveUp(o, title, why);
    std::size_t chosen = 0;
    std::size_t top = 0;
    for (;;) {
        // The list scrolls only as far as needed to keep the chosen row in view: moving one below
        // the last visible row shifts top by one. It runs on each pass, so it also follows the
        // jump to a caller just added.
        if (chosen < top) top = chosen;
        if (chosen >= top + static_cast<std::size_t>(kRows)) top = chosen + 1 - static_cast<std::size_t>(kRows);
        DrawList(k, lastcall, callers, top, chosen);
        DrawKeyHelp(k, kKeys);
        const host::Key key = console::WaitKey(k, false);
        console::KeyClick(k);
        std::optional<LastCaller> edited;
        std::size_t index = 0;
        std::string question;
        if (keys::IsCode(key, keys::Escape)) return;
        if (key == keys::Up || key == keys::Down) {
            // Written as chosen + 1 < size because size - 1 would wrap round on an empty list.
            // With no callers both keys only sound the bell.
            const bool can = key == keys::Up ? chosen > 0 : chosen + 1 < callers.size();
            if (!can) k.con.BELL();
            else chosen = key == keys::Up ? chosen - 1 : chosen + 1;
            continue;
        }
        // On an empty list Enter falls through to the bell, as there is no record to hand to the
        // form.
        if (keys::IsCode(key, keys::Enter) && !callers.empty()) {
            index = chosen;
            edited = EditCallerForm(k, "CALLER " + std::to_string(chosen + 1) + " OF " + std::to_string(callers.size()),
                                    callers[chosen]);
            question = "Write caller " + std::to_string(chosen + 1) + " to " + lastcall + "?";
        } else if (keys::IsLetter(key, 'A')) {
            // The count of callers as the index is what makes SaveCaller append.
            index = callers.size();
            edited = EditCallerForm(k, "A MADE-UP CALLER", MakeUpCaller(callers, k.backend.today()));
            question = "Add this caller to " + lastcall + "?";
        } else {
            k.con.BELL();
            continue;
        }
        // Escape in the form skips the question; either way the file has not been touched yet.
        if (!edited || !Confirmed(k, question)) {
            ShowNote(k, colour::kText, "Nothing was written.");
            continue;
        }
        // Asked before the save, which creates the file: afterwards the answer would be yes each
        // time, and the note would name a copy that was not made.
        const bool hadFile = NamedFile(k, lastcall).exists();
        if (const std::string why = SaveCaller(k, lastcall, index, *edited); !why.empty()) return GiveUp(o, title, why);
        // Read again from the file, so the list shows what it now holds and not what the form
        // returned.
        if (const std::string why = LoadCallers(k, lastcall, callers); !why.empty()) return GiveUp(o, title, why);
        // A rewritten caller stays chosen and an added one becomes so. The minimum keeps the
        // choice inside the list should the file have come back shorter.
        chosen = std::min(index, callers.empty() ? 0 : callers.size() - 1);
        ShowNote(k, 10,
                 hadFile ? "Written. The file as it was is " + WithExtension(lastcall, "BAK") + "."
                         : "Written. " + lastcall + " is a new file.");
    }
}

}  // namespace kestrum::orlik
