/*
 * Exports the user base as text. The screen is drawn first, then USERS.BBS is opened and the
 * output file created. Records are read in order, and each is either counted as left out or turned
 * into lines that gather in a string, which goes to the file in chunks. A failure of either file
 * ends the export through GiveUp with that file's message, so the summary is set only after the
 * output has been closed.
 */
#include "orlik/text_export.h"

#include "orlik/look.h"
#include "orlik/named_file.h"
#include "orlik/problem.h"
#include "orlik/user_base.h"
#include "console/ui/widgets.h"

namespace kestrum::orlik {

namespace {

constexpr KeyHelp kWriting[] = {{"Writing", "the file ..."}};
constexpr KeyHelp kDone[] = {{"Any key", "back"}};
constexpr int kBarRow = 14;
constexpr int kBarColumn = 17;
constexpr int kBarWidth = 46;
// What is collected before it goes to the file.
constexpr std::size_t kChunk = 32 * 1024;

void DrawScreen(Kestrum& k, const ExportInfo& info, const std::string& usersPath) {
    DrawFrame(k, info.title, kWriting);
    DrawBox(k, 3, 8, 7, 64, "TEXT EXPORT");
    const auto fact = [&k](int row, std::string_view label, const std::string& value) {
        PutAt(k, row, 11, colour::kHeading, 0, label);
        PutAt(k, row, 22, colour::kValue, 0, Fit(value, 47));
    };
    fact(5, "From", usersPath);
    fact(6, "To", std::string(info.fileName) + " in the current folder");
    fact(7, "Each user", std::string(info.contents));
    DrawBox(k, kBarRow - 1, kBarColumn - 2, 3, kBarWidth + 4, "PROGRESS");
    PutAt(k, kBarRow, kBarColumn - 6, colour::kQuiet, 0, "0%");
    PutAt(k, kBarRow, kBarColumn + kBarWidth + 3, colour::kQuiet, 0, "100%");
    // No file is open yet, so the record count is unknown: 0 of 1 stands for an empty bar.
    DrawProgress(k, kBarRow, kBarColumn, kBarWidth, 0, 1);
}

void DrawCounts(Kestrum& k, long written, long leftOut) {
    PutAt(k, 17, 17, colour::kHeading, 0, "Users written");
    PutAt(k, 17, 34, colour::kValue, 0, Fit(Grouped(static_cast<unsigned long long>(written)), 10));
    PutAt(k, 18, 17, colour::kHeading, 0, "Left out");
    PutAt(k, 18, 34, colour::kValue, 0, Grouped(static_cast<unsigned long long>(leftOut)));
    // The note starts right after the last digit. The count only grows during an export, so a
    // longer number with its note covers the shorter one drawn before.
    PutAt(k, 18, 34 + static_cast<int>(Grouped(static_cast<unsigned long long>(leftOut)).size()), colour::kText, 0,
          " deleted or without a name");
}

}  // namespace

void WriteTextExport(Orlik& o, ExportKind kind, const std::string& usersPath) {
    Kestrum& k = o.k;
    const ExportInfo& info = InfoOf(kind);
    const std::string title(info.title);
    DrawScreen(k, info, usersPath);

    UserBase users(k, usersPath);
    if (!users.open()) return GiveUp(o, title, users.failure());
    NamedFile out(k, std::string(info.fileName));
    // Creating the file replaces an older export, so this comes after the user base has been
    // opened and its size accepted.
    if (!out.create()) return GiveUp(o, title, out.failure());

    std::string pending = ExportHeader(kind, usersPath, k.con.TODAY());
    long written = 0;
    long leftOut = 0;
    const long count = users.count();
    // Redraws about once per bar column: 1000 records give a step of 21, and fewer than 46 records
    // redraw after each one.
    const long step = std::max(1L, count / kBarWidth);
    // Nothing pending counts as success without a write. The string is cleared even when the write
    // fails, which loses nothing more because the callers then give up.
    const auto flush = [&out, &pending] {
        const bool ok = pending.empty() ||
                        out.write(reinterpret_cast<const std::uint8_t*>(pending.data()), static_cast<long>(pending.size()));
        pending.clear();
        return ok;
    };
    for (long i = 0; i < count; ++i) {
        k.safePoint();
        UserEntry user;
        if (!users.read(i, user)) return GiveUp(o, title, users.failure());
        if (user.listed()) {
            AppendUserLines(kind, user, pending);
            ++written;
        } else {
            ++leftOut;
        }
        // Checked after whole users, so a chunk can exceed kChunk by part of one user's lines but
        // never splits the work on a user.
        if (pending.size() >= kChunk && !flush()) return GiveUp(o, title, out.failure());
        if ((i + 1) % step == 0) {
            DrawProgress(k, kBarRow, kBarColumn, kBarWidth, i + 1, count);
            DrawCounts(k, written, leftOut);
        }
    }
    // Writes the remainder below kChunk. Closing can fail too, so it is checked before success is
    // reported.
    if (!flush() || !out.close()) return GiveUp(o, title, out.failure());

    // The loop may stop short of a full bar: with 1000 records and a step of 21 its last redraw is
    // at 987.
    DrawProgress(k, kBarRow, kBarColumn, kBarWidth, count, count);
    DrawCounts(k, written, leftOut);
    o.summary = std::string(info.fileName) + ": " + std::to_string(written) + " users written from " + usersPath;
    PutAt(k, 20, 17, 10, 0,
          Fit(Grouped(static_cast<unsigned long long>(written)) + " users written to " + std::string(info.fileName) + ".",
              46));
    DrawKeyHelp(k, kDone);
    console::WaitKey(k, false);
    console::KeyClick(k);
}

}  // namespace kestrum::orlik
