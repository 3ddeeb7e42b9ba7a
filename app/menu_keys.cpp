#include "app/menu_keys.h"

namespace kestrum::app {

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kScanUp = 72;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanDown = 80;

bool Meets(KeyTest test, int code, bool extended) {
    switch (test) {
        case KeyTest::Escape: return code == kEscape;
        case KeyTest::Enter: return code == kEnter;
        case KeyTest::Left: return extended && code == kScanLeft;
        case KeyTest::Right: return extended && code == kScanRight;
        case KeyTest::Down: return extended && code == kScanDown;
        case KeyTest::Up: return extended && code == kScanUp;
    }
    return false;
}

}  // namespace

std::optional<KeyTest> MatchKey(const MenuLayout& menu, int code, bool extended) {
    for (KeyTest test : menu.tests) {
        if (Meets(test, code, extended)) return test;
    }
    return std::nullopt;
}

}  // namespace kestrum::app
