/*
 * Shows a framed list over the current screen and runs a key loop until a line is chosen or the
 * list is left. Each turn adjusts the first visible line to the bar, redraws the whole box and
 * waits for one key. The screen beneath is kept before the first draw and given back before either
 * exit.
 */
#include "console/ui/choice_list.h"

#include <algorithm>

#include "console/ui/frame.h"
#include "console/ui/kept_screen.h"
#include "console/ui/widgets.h"
#include "host/keys.h"

namespace kestrum::console {

namespace {

using frame::Centred;
using frame::kVertical;

namespace keys = host::keys;

constexpr int kLeft = 1;
constexpr int kWidth = 78;  // frame included
constexpr std::size_t kInner = kWidth - 2;
constexpr std::size_t kVisible = 12;

// Pads as well as cuts, so each row overwrites all of the previous text when the list scrolls.
std::string Fitted(const std::string& text, std::size_t width) {
    std::string cut = text.substr(0, width);
    cut.resize(width, ' ');
    return cut;
}

struct Layout {
    int top;
    std::size_t shown;
};

void Draw(Kestrum& k, const Layout& layout, const std::string& title, const std::vector<std::string>& lines,
          const std::string& help, std::size_t first, std::size_t bar) {
    auto& con = k.con;
    int row = layout.top;
    con.SETCOLOR(15, 4);
    frame::DrawTop(k, row++, kLeft, kInner, title);
    for (std::size_t i = first; i < first + layout.shown; ++i) {
        con.SETCOLOR(15, 4);
        con.MOVETO(row, kLeft);
        con.PUTSTR(std::string(1, kVertical));
        if (i == bar) con.SETCOLOR(1, 7);
        con.PUTSTR(" " + Fitted(lines[i], kInner - 2) + " ");
        con.SETCOLOR(15, 4);
        con.PUTSTR(std::string(1, kVertical));
        ++row;
    }
    frame::DrawRow(k, row++, kLeft, kVertical, Centred(help, kInner, ' '), kVertical);
    frame::DrawBottom(k, row, kLeft, kInner);
    con.SETCOLOR(7, 0);
}

}  // namespace

std::optional<std::size_t> ChooseFromList(Kestrum& k, const std::string& title, const std::vector<std::string>& lines,
                                          const std::string& help) {
    if (lines.empty()) return std::nullopt;
    const std::size_t shown = std::min(lines.size(), kVisible);
    // The three extra rows are the top, the help and the bottom: 12 lines make 15 rows, so top is
    // (25 - 15) / 2 = 5.
    const Layout layout{static_cast<int>((25 - (shown + 3)) / 2), shown};
    std::size_t bar = 0;
    std::size_t first = 0;
    KeptScreen under(k);
    for (;;) {
        // Scrolls only as far as needed to keep the bar visible. With 20 lines and 12 shown, bar
        // 12 raises first to 1 and End raises it to 8, so first + shown stays within the list.
        first = std::clamp(first, bar + 1 > shown ? bar + 1 - shown : 0, bar);
        Draw(k, layout, title, lines, help, first, bar);
        const host::Key key = WaitKey(k, false);
        if (keys::IsCode(key, keys::Escape) || keys::IsCode(key, keys::Enter)) under.giveBack();
        if (keys::IsCode(key, keys::Escape)) return std::nullopt;
        if (keys::IsCode(key, keys::Enter)) return bar;
        if (key == keys::Down && bar + 1 < lines.size()) ++bar;
        if (key == keys::Up && bar > 0) --bar;
        // The oldest restore points are last in a long list.
        if (key == keys::Home) bar = 0;
        if (key == keys::End) bar = lines.size() - 1;
    }
}

}  // namespace kestrum::console
