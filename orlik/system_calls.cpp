/*
 * Sets the stored system total of calls against the sum over the user records and lets the sysop
 * replace the total. EditSystemCalls reads both files once into one Counts, then loops: draw, take
 * a key, get a candidate total, ask, write. The helpers that touch files return an empty string
 * for success; other text ends the job through GiveUp. After a write the total in memory is
 * updated too, so the next drawing shows the new difference without reading either file again.
 */
#include "orlik/system_calls.h"

#include <array>
#include <cstdint>

#include "orlik/entry_field.h"
#include "orlik/look.h"
#include "orlik/named_file.h"
#include "orlik/orlik_command_line.h"
#include "orlik/problem.h"
#include "orlik/stored_fields.h"
#include "orlik/user_base.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/copy_file.h"

namespace kestrum::orlik {

namespace keys = host::keys;

namespace {

constexpr std::string_view kTitle = "SYSTEM CALLS";
constexpr KeyHelp kKeys[] = {{"E", "edit the total"}, {"S", "set it to the users' sum"}, {"Esc", "leave"}};
constexpr KeyHelp kTyping[] = {{"0-9", "digits"}, {"Enter", "take it"}, {"Esc", "keep the old total"}};
constexpr int kTotalRow = 6;
constexpr int kValueColumn = 33;
// Same row and column as the Total calls value in DrawCounts, so the number is typed where the old
// one stands.
constexpr FieldPlace kTotalField{kTotalRow, kValueColumn, 10, FieldKind::Digits};
// The largest value four unsigned bytes can hold. Typed totals and the users' sum are both held to
// it before they are cast to 32 bits.
constexpr unsigned long kLargestTotal = 4294967295ul;

struct Counts {
    std::uint32_t total = 0;    // SYSINFO.BBS bytes 0-3
    std::string lastCaller;
    // Wider than the stored total because 32-bit counts can add up past 32 bits: two users with
    // 3,000,000,000 calls each make 6,000,000,000.
    unsigned long long usersSum = 0;
    long users = 0;
};

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string ShortOf(NamedFile& file) {
    return file.name() + " holds " + std::to_string(file.size()) + " bytes, not the " + std::to_string(kSysInfoSize) +
           " of a system record";
}

// Each gives what is wrong, or nothing when all went well.
std::string ReadSysInfo(NamedFile& file, Counts& counts) {
    if (!file.open(0)) return file.failure();
    // Only a shorter file is refused; of a longer one the first 168 bytes are read.
    if (file.size() < kSysInfoSize) return ShortOf(file);
    std::array<std::uint8_t, kSysInfoSize> record{};
    if (!file.readAt(0, record.data(), kSysInfoSize)) return file.failure();
    counts.total = LongAt(record, 0);
    // The length byte is byte 4 and the 35 places follow it, so the field ends at byte 39.
    counts.lastCaller = TextAt(record, 4, 35);
    return "";
}

std::string AddUpUsers(Kestrum& k, const std::string& name, Counts& counts) {
    UserBase users(k, name);
    if (!users.open()) return users.failure();
    counts.users = users.count();
    for (long i = 0; i < users.count(); ++i) {
        k.safePoint();
        UserEntry user;
        if (!users.read(i, user)) return users.failure();
        counts.usersSum += user.calls;
    }
    return "";
}

void DrawCounts(Kestrum& k, const SysArgument& files, const Counts& counts) {
    ClearInside(k, 1, kFrameBottom - 1);
    const auto fact = [&k](int row, std::string_view label, const std::string& value, int fg) {
        PutAt(k, row, 11, colour::kHeading, 0, label);
        // Cut to 38 cells from column 33, a long path ends at column 70, just inside the box's
        // right edge.
        PutAt(k, row, kValueColumn, fg, 0, Fit(value, 38));
    };
    DrawBox(k, 3, 8, 6, 64, "SYSINFO.BBS");
    fact(5, "File", files.sysinfo, colour::kText);
    fact(kTotalRow, "Total calls", Grouped(counts.total), colour::kValue);
    fact(7, "Last caller", counts.lastCaller, colour::kText);
    DrawBox(k, 10, 8, 5, 64, "USERS.BBS");
    fact(12, "File", files.users, colour::kText);
    fact(13, "Calls of " + Grouped(static_cast<unsigned long long>(counts.users)) + " users", Grouped(counts.usersSum),
         colour::kValue);
    // Signed, so that a total below the sum goes negative instead of wrapping: 100 against 130
    // gives -30, shown as 30 more in USERS.BBS.
    const long long difference = static_cast<long long>(counts.total) - static_cast<long long>(counts.usersSum);
    std::string words = "the same";
    if (difference > 0) words = Grouped(static_cast<unsigned long long>(difference)) + " more in SYSINFO.BBS";
    if (difference < 0) words = Grouped(static_cast<unsigned long long>(-difference)) + " more in USERS.BBS";
    PutAt(k, 16, 11, colour::kHeading, 0, "Difference");
    PutAt(k, 16, kValueColumn, difference == 0 ? 10 : colour::kKey, 0, words);
    PutAt(k, 18, 11, colour::kQuiet, 0, "The users' sum counts every record, deleted users too.");
}

// Writes the new total into bytes 0-3, after a copy of the file as it
// was; what is wrong when it could not.
std::string WriteTotal(Kestrum& k, const std::string& sysinfo, std::uint32_t total) {
    NamedFile file(k, sysinfo);
    if (!file.open(2)) return file.failure();
    // The file is opened afresh here, so its size is tested again rather than taken from the first
    // read.
    if (file.size() < kSysInfoSize) return ShortOf(file);
    // The copy comes before any byte is changed, so when it fails the function returns with the
    // system record untouched.
    const lib::CopyOutcome copy = lib::CopyToNewFile(k, sysinfo, WithExtension(sysinfo, "BAK"));
    if (!copy.ok) return Capitalised(copy.inWords()) + ". Nothing was written to " + sysinfo + ".";
    std::array<std::uint8_t, 4> bytes{};
    // Low byte first: a total of 1000 is stored as E8 03 00 00.
    PutLong(bytes, 0, total);
    // The close counts as part of the write; if it reports a failure, the job fails too.
    if (!file.writeAt(0, bytes.data(), 4) || !file.close()) return file.failure();
    return "";
}

bool Confirmed(Kestrum& k, const std::string& question) {
    const bool yes = console::ConfirmLine(k, " " + std::string(kTitle) + " ", " " + question + " (y/N) ");
    // Blanks the whole row after either answer, so the question does not linger under the redrawn
    // counts.
    PutAt(k, 23, 0, colour::kText, 0, std::string(80, ' '));
    return yes;
}

// The total typed in (the field starts empty), or nothing when the sysop
// kept the old one.
std::optional<std::uint32_t> TypedTotal(Kestrum& k) {
    DrawKeyHelp(k, kTyping);
    std::string text;
    for (;;) {
        const FieldResult typed = EditField(k, kTotalField, text);
        if (typed.exit == FieldExit::Escape) return std::nullopt;
        if (const auto value = FieldNumber(typed.text, kLargestTotal)) return static_cast<std::uint32_t>(*value);
        k.con.BELL();
        ShowNote(k, 12, "The total is a number from 0 to 4,294,967,295.");
        // A refused entry goes back into the field to be corrected. 4294967296, one past the
        // limit, takes this path.
        text = typed.text;
    }
}

}  // namespace

void EditSystemCalls(Orlik& o, const std::string& argument) {
    Kestrum& k = o.k;
    const std::string title(kTitle);
    DrawFrame(k, kTitle, kKeys);
    const auto files = SplitSysArgument(argument);
    if (!files) return GiveUp(o, title, "SYS wants SYSINFO.BBS!USERS.BBS, not " + argument);
    Counts counts;
    {
        // The inner block ends this file object's life before the key loop starts; WriteTotal
        // opens the file again for writing.
        NamedFile sysinfo(k, files->sysinfo);
        if (const std::string why = ReadSysInfo(sysinfo, counts); !why.empty()) return GiveUp(o, title, why);
    }
    if (const std::string why = AddUpUsers(k, files->users, counts); !why.empty()) return GiveUp(o, title, why);

    for (;;) {
        DrawCounts(k, *files, counts);
        DrawKeyHelp(k, kKeys);
        const host::Key key = console::WaitKey(k, false);
        console::KeyClick(k);
        // Stays empty unless a value was both obtained and confirmed. Leaving the field with
        // Escape and answering no therefore meet in the same test below, and neither reaches
        // WriteTotal.
        std::optional<std::uint32_t> total;
        if (keys::IsCode(key, keys::Escape)) return;
        if (keys::IsLetter(key, 'E')) {
            ShowNote(k, colour::kText, "");
            const auto typed = TypedTotal(k);
            if (typed && Confirmed(k, "Write " + Grouped(*typed) + " as the system's total calls?")) total = typed;
        } else if (keys::IsLetter(key, 'S')) {
            // Tested before the question, since the cast below keeps only the low 32 bits: a sum
            // of 4,294,967,296 would turn into 0.
            if (counts.usersSum > kLargestTotal) {
                ShowNote(k, 12, "The users' sum is larger than SYSINFO.BBS can hold.");
                continue;
            }
            if (Confirmed(k, "Set the total calls to the users' " + Grouped(counts.usersSum) + "?")) {
                total = static_cast<std::uint32_t>(counts.usersSum);
            }
        } else {
            k.con.BELL();
            continue;
        }
        if (!total) {
            ShowNote(k, colour::kText, "Nothing was written.");
            continue;
        }
        if (const std::string why = WriteTotal(k, files->sysinfo, *total); !why.empty()) return GiveUp(o, title, why);
        counts.total = *total;
        ShowNote(k, 10, "Written. The file as it was is " + WithExtension(files->sysinfo, "BAK") + ".");
    }
}

}  // namespace kestrum::orlik
