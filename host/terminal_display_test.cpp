/*
 * Drives the display with made-up times and records each write to its sink, so the tests can count
 * writes and look into their bytes. view points at the fixture's own cells, which draw changes in
 * place, so a new screen takes a draw and then a present.
 */
#include "host/terminal_display.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kestrum::host {
namespace {

using std::chrono::milliseconds;
using Clock = TerminalDisplay::Clock;

class TerminalDisplayTest : public ::testing::Test {
protected:
    TerminalDisplayTest() { cells_.fill(0); }

    ScreenView view() const { return ScreenView{cells_.data(), 0, 0, false}; }
    void draw(char c) { cells_[0] = static_cast<std::uint8_t>(c), cells_[1] = 7; }
    Clock::time_point at(int ms) const { return start_ + milliseconds(ms); }
    std::string lastWrite() const { return writes_.empty() ? "" : writes_.back(); }

    std::array<std::uint8_t, kScreenBytes> cells_{};
    std::vector<std::string> writes_;
    Clock::time_point start_ = Clock::now();
    TerminalDisplay display_{DisplayOptions{}, TerminalSize{},
                             [this](std::string_view bytes) { writes_.emplace_back(bytes); }};
};

TEST_F(TerminalDisplayTest, FramesWithinTheIntervalAreHeldBackNotLost) {
    draw('a');
    display_.present(view(), false, at(0));
    ASSERT_EQ(writes_.size(), 1u);

    draw('b');
    display_.present(view(), false, at(5));
    EXPECT_EQ(writes_.size(), 1u);
    display_.flush(false, at(10));
    EXPECT_EQ(writes_.size(), 1u);
    // Due 16 ms after the send at 0; the present at 5 sent nothing, so it did not move the time.
    EXPECT_EQ(display_.dueAt(), at(16));

    // The held-back frame goes out once due, though nothing new was drawn.
    display_.flush(false, at(17));
    ASSERT_EQ(writes_.size(), 2u);
    EXPECT_NE(lastWrite().find('b'), std::string::npos);
    EXPECT_EQ(display_.dueAt(), std::nullopt);
}

TEST_F(TerminalDisplayTest, UrgentFramesAlwaysGoOut) {
    draw('a');
    display_.present(view(), false, at(0));
    draw('b');
    display_.present(view(), true, at(1));
    ASSERT_EQ(writes_.size(), 2u);
    EXPECT_NE(lastWrite().find('b'), std::string::npos);
}

TEST_F(TerminalDisplayTest, BellGoesOutWithTheNextWrite) {
    draw('a');
    display_.present(view(), true, at(0));
    display_.bell();
    display_.present(view(), true, at(1));
    ASSERT_EQ(writes_.size(), 2u);
    // The cells are the same as in the last frame, so rendering adds nothing and the bell is the
    // whole write.
    EXPECT_EQ(lastWrite(), "\a");
    display_.present(view(), true, at(2));
    EXPECT_EQ(writes_.size(), 2u);  // nothing changed, no second bell
}

TEST_F(TerminalDisplayTest, ResizeAndRepaintSendEverythingAgain) {
    draw('a');
    display_.present(view(), true, at(0));
    const std::size_t fullFrame = writes_[0].size();

    display_.repaintAll();
    display_.flush(true, at(1));
    ASSERT_EQ(writes_.size(), 2u);
    // Invalidating makes the writer send the same cells in full again, so the length matches the
    // first frame's.
    EXPECT_EQ(writes_[1].size(), fullFrame);

    display_.resize(TerminalSize{20, 60});
    display_.flush(true, at(2));
    ASSERT_EQ(writes_.size(), 3u);
    // At this size the write carries a message, which names the 60 before the 20.
    EXPECT_NE(lastWrite().find("this one is 60x20"), std::string::npos);

    display_.resize(TerminalSize{});
    display_.flush(true, at(3));
    ASSERT_EQ(writes_.size(), 4u);
    // rfind from position 0 can match just at the start, so the write must begin with the
    // attribute reset and the screen clear.
    EXPECT_EQ(lastWrite().rfind("\x1B[0m\x1B[2J", 0), 0u);
    EXPECT_NE(lastWrite().find('a'), std::string::npos);
}

}  // namespace
}  // namespace kestrum::host
