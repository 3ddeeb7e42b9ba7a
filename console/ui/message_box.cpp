/*
 * Draws a framed notice over the current screen and waits for one key. The three public calls all
 * go through DrawBoxAndWait, which wraps the paragraphs with WrapWords, keeps the screen in a
 * KeptScreen, draws, reads the key and then gives the screen back or leaves the box. The screen
 * must be kept before the first frame row is drawn, or the box would be restored over itself.
 */
#include "console/ui/message_box.h"

#include <algorithm>
#include <sstream>

#include "console/ui/frame.h"
#include "console/ui/kept_screen.h"
#include "console/ui/widgets.h"
#include "host/keys.h"

namespace kestrum::console {

namespace {

using frame::Centred;
using frame::kVertical;

constexpr int kLeft = 5;
constexpr int kWidth = 70;  // frame included
constexpr std::size_t kTextWidth = kWidth - 4;
// A box is its lines plus four rows, so 19 lines make 23 rows, from row 1 to row 23.
constexpr int kMaxTextLines = 25 - 6;
const std::string kClosing = "Press A Key!";


}  // namespace

// Runs of whitespace count as one break. With width 5, "abcdefgh ij" gives "abcde", "fgh", "ij":
// the rest of a cut word starts a new line, and 3 + 1 + 2 exceeds 5. The width must be at least 1,
// or the cutting loop would not end.
std::vector<std::string> WrapWords(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // Text without words still gives one empty line, which is how an empty paragraph becomes a
    // blank row.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

namespace {

// Whether the box gives back the screen under it when it closes.
enum class Closing { GivesBack, Stays };

host::Key DrawBoxAndWait(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs,
                         const std::string& closing, Closing after = Closing::GivesBack) {
    std::vector<std::string> lines;
    for (const auto& p : paragraphs) {
        for (auto& l : WrapWords(p, kTextWidth)) lines.push_back(std::move(l));
    }
    lines.push_back("");
    lines.push_back(Centred(closing, kTextWidth, ' '));
    // Too many lines lose the first ones, so the closing line stays in view.
    if (lines.size() > static_cast<std::size_t>(kMaxTextLines)) lines.erase(lines.begin(), lines.end() - kMaxTextLines);

    const int height = static_cast<int>(lines.size()) + 4;
    int row = (25 - height) / 2;
    KeptScreen under(k);
    const std::size_t inner = kWidth - 2;
    k.con.SETCOLOR(15, 4);
    frame::DrawTop(k, row++, kLeft, inner, title);
    frame::DrawRow(k, row++, kLeft, kVertical, std::string(inner, ' '), kVertical);
    for (const auto& l : lines) {
        // The padding count is unsigned, so a line may hold at most 67 characters; wrapped ones
        // hold at most 66.
        frame::DrawRow(k, row++, kLeft, kVertical, " " + l + std::string(inner - 1 - l.size(), ' '), kVertical);
    }
    frame::DrawRow(k, row++, kLeft, kVertical, std::string(inner, ' '), kVertical);
    frame::DrawBottom(k, row, kLeft, inner);
    const host::Key key = WaitKey(k, false);
    if (after == Closing::GivesBack) under.giveBack();
    // giveBack restores cells and cursor but not the colour, so it is set here.
    k.con.SETCOLOR(7, 0);
    return key;
}

}  // namespace

void ShowMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs) {
    DrawBoxAndWait(k, title, paragraphs, kClosing);
}

void ShowLastMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs) {
    DrawBoxAndWait(k, title, paragraphs, kClosing, Closing::Stays);
}

bool AskInMessageBox(Kestrum& k, const std::string& title, const std::vector<std::string>& paragraphs,
                     const std::string& question) {
    return host::keys::IsLetter(DrawBoxAndWait(k, title, paragraphs, question), 'Y');
}

}  // namespace kestrum::console
