/*
 * Draws one line's hourly minutes as a bar chart and moves between lines by key. ShowUsageGraph
 * reads the list of folders once and keeps a zero-based line index; each accepted key other than
 * Escape sends it back to DrawLine, which reads that line's time log and repaints the inside of
 * the frame. Bars are scaled to the busiest hour of the line shown, so heights on two lines cannot
 * be compared directly. A log that cannot be read puts a notice where the chart would be and
 * leaves the keys working, while a bad folder list ends the job.
 */
#include "orlik/usage_graph.h"

#include <variant>

#include "orlik/look.h"
#include "orlik/problem.h"
#include "orlik/time_log.h"
#include "orlik/usage_config.h"
#include "console/ui/message_box.h"
#include "console/ui/widgets.h"
#include "host/keys.h"

namespace kestrum::orlik {

namespace keys = host::keys;
using namespace usage_chart;

namespace {

constexpr std::string_view kTitle = "SYSTEM USAGE";
// In code page 437 these two bytes show as the left and right arrows.
constexpr KeyHelp kKeys[] = {{"\x1B \x1A", "line"}, {"1-9", "line"}, {"Esc", "leave"}};

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void DrawHeading(Kestrum& k, std::size_t line, std::size_t lines, const std::string& folder) {
    ClearInside(k, 1, kFrameBottom - 1);
    PutAt(k, 2, 3, colour::kHeading, 0, "LINE");
    PutAt(k, 2, 8, colour::kValue, 0, std::to_string(line + 1));
    PutAt(k, 2, 8 + static_cast<int>(std::to_string(line + 1).size()), colour::kText, 0,
          " of " + std::to_string(lines));
    PutAt(k, 2, 20, colour::kText, 0, Fit(folder, 58));
}

// Lays the facts out from left to right, each starting where the last one ended. SINCE stands at
// column 3 and its value at 9; an eight-character date then puts BUSY at column 20.
void DrawFacts(Kestrum& k, const TimeLog& log) {
    int col = 3;
    const auto fact = [&](std::string_view label, const std::string& value) {
        PutAt(k, 3, col, colour::kHeading, 0, label);
        col += static_cast<int>(label.size()) + 1;
        PutAt(k, 3, col, colour::kValue, 0, value);
        col += static_cast<int>(value.size()) + 3;
    };
    fact("SINCE", log.startDate);
    fact("BUSY", Grouped(log.totalMinutes()) + " min");
    const int busiest = log.busiestHour();
    fact("BUSIEST", TwoDigits(busiest) + ":00 " + std::to_string(log.busyPerHour[static_cast<std::size_t>(busiest)]) +
                        " min");
}

void DrawAxes(Kestrum& k, unsigned largest) {
    PutAt(k, kTop, 1, colour::kText, 0, RightAligned(std::to_string(largest), 5));
    // The middle mark is half the largest value in whole numbers, so 45 is labelled 22.
    PutAt(k, kTop + kRows / 2, 1, colour::kText, 0, RightAligned(std::to_string(largest / 2), 5));
    for (int row = kTop; row < kBaseline; ++row) PutAt(k, row, 6, colour::kBox, 0, "\xB3");
    PutAt(k, kTop, 6, colour::kBox, 0, "\xB4");
    PutAt(k, kTop + kRows / 2, 6, colour::kBox, 0, "\xB4");
    PutAt(k, kBaseline, 1, colour::kText, 0, RightAligned("0", 5));
    // To the last bar's edge, a cell short of the frame it would run into.
    PutAt(k, kBaseline, 6, colour::kBox, 0, "\xC0" + std::string(kFirstBar + kBarStep * 23 + 2 - 7, glyph::kHorizontal));
    for (int hour = 0; hour < 24; ++hour) {
        PutAt(k, kBaseline + 1, kFirstBar + kBarStep * hour, hour % 6 == 0 ? colour::kKey : colour::kQuiet, 0,
              TwoDigits(hour));
    }
}

void DrawBars(Kestrum& k, const TimeLog& log, unsigned largest) {
    const int busiest = log.busiestHour();
    for (int hour = 0; hour < 24; ++hour) {
        const int half = BarHalfRows(log.busyPerHour[static_cast<std::size_t>(hour)], largest);
        // When several hours tie for the most minutes, only the first is highlighted, because
        // busiestHour names that one.
        const int fg = hour == busiest ? colour::kHeading : colour::kKey;
        for (int fromBottom = 0; fromBottom < kRows; ++fromBottom) {
            const int row = kBaseline - 1 - fromBottom;
            // This cell covers half rows below + 1 and below + 2. With half at 5, the two lowest
            // cells are full, the third gets the lower half block, and those above stay as
            // DrawHeading cleared them.
            const int below = 2 * fromBottom;
            if (half >= below + 2) {
                PutAt(k, row, kFirstBar + kBarStep * hour, fg, 0, std::string(2, glyph::kFullBlock));
            } else if (half == below + 1) {
                PutAt(k, row, kFirstBar + kBarStep * hour, fg, 0, std::string(2, glyph::kLowerHalf));
            }
        }
    }
}

void DrawInPlaceOfChart(Kestrum& k, int foreground, const std::string& title, const std::string& why) {
    DrawBox(k, 7, 8, 7, 64, title);
    int row = 9;
    for (const std::string& line : console::WrapWords(why, 58)) {
        // Row 13 is the box's bottom edge, so the text gets rows 9 to 12 and further lines are
        // dropped.
        if (row == 13) break;
        PutAt(k, row++, 11, foreground, 0, line);
    }
}

void DrawLine(Kestrum& k, const NodeFolders& nodes, std::size_t line) {
    const std::string& folder = nodes.folders[line];
    DrawHeading(k, line, nodes.folders.size(), folder);
    // Read at every drawing, not kept, so coming back to a line shows its log as it is then.
    const auto read = ReadTimeLog(k, folder);
    if (const auto* why = std::get_if<std::string>(&read)) {
        DrawInPlaceOfChart(k, 12, "NO CHART FOR LINE " + std::to_string(line + 1), *why);
        return;
    }
    const TimeLog& log = std::get<TimeLog>(read);
    DrawFacts(k, log);
    const unsigned largest = log.busyPerHour[static_cast<std::size_t>(log.busiestHour())];
    // Ends here before the axes, whose labels would all be 0.
    if (largest == 0) {
        DrawInPlaceOfChart(k, colour::kText, "NO CALLS YET", "No busy minutes are recorded for this line.");
        return;
    }
    DrawAxes(k, largest);
    DrawBars(k, log, largest);
    PutAt(k, kBaseline + 3, 3, colour::kQuiet, 0,
          Fit("Minutes on line in each hour of the day, added up since " + log.startDate + ".", 75));
}

}  // namespace

int BarHalfRows(unsigned minutes, unsigned largest) {
    if (minutes == 0 || largest == 0) return 0;
    // Adding half the divisor rounds to the nearest half row. With a largest hour of 100, 30
    // minutes give (720 + 50) / 100 = 7, while 2 minutes give 0 and are raised to 1 below.
    const unsigned scaled = (minutes * 2u * kRows + largest / 2) / largest;
    return static_cast<int>(std::max(1u, std::min<unsigned>(scaled, 2u * kRows)));
}

void ShowUsageGraph(Orlik& o) {
    Kestrum& k = o.k;
    DrawFrame(k, kTitle, kKeys);
    const auto config = ReadUsageConfig(k);
    if (const auto* why = std::get_if<std::string>(&config)) {
        GiveUp(o, std::string(kTitle), *why);
        return;
    }
    const NodeFolders& nodes = std::get<NodeFolders>(config);
    std::size_t line = 0;
    for (;;) {
        DrawLine(k, nodes, line);
        // Holds the drawn chart until a key is accepted. A refused key beeps and waits again
        // without repainting; an accepted one repaints even if it names the current line.
        for (;;) {
            const host::Key key = console::WaitKey(k, false);
            const std::size_t count = nodes.folders.size();
            std::size_t next = line;
            if (keys::IsCode(key, keys::Escape)) {
                console::KeyClick(k);
                return;
            }
            if (key == keys::Left) {
                // Adding count first keeps the unsigned index from going below zero: with 3 lines,
                // Left on index 0 gives (0 + 3 - 1) % 3 = 2.
                next = (line + count - 1) % count;
            } else if (key == keys::Right) {
                next = (line + 1) % count;
            } else if (!key.extended && key.code >= '1' && key.code <= '9' &&
                       static_cast<std::size_t>(key.code - '0') <= count) {
                // A digit beyond the last line was refused above, so the index is in range; lines
                // after the ninth are reached with the arrows.
                next = static_cast<std::size_t>(key.code - '1');
            } else {
                k.con.BELL();
                continue;
            }
            console::KeyClick(k);
            line = next;
            break;
        }
    }
}

}  // namespace kestrum::orlik
