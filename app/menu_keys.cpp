/*
 * Turns a raw key into the first of the menu's tests that it meets; the menu loop acts on the
 * test, not on the key.
 */
#include "app/menu_keys.h"

#include "host/keys.h"

namespace kestrum::app {

namespace {

namespace keys = host::keys;

bool Meets(KeyTest test, host::Key key) {
    switch (test) {
        case KeyTest::Escape: return keys::IsCode(key, keys::Escape);
        case KeyTest::Enter: return keys::IsCode(key, keys::Enter);
        // The arrows compare the whole key, so a plain code 77 is not taken for Right.
        case KeyTest::Left: return key == keys::Left;
        case KeyTest::Right: return key == keys::Right;
        case KeyTest::Down: return key == keys::Down;
        case KeyTest::Up: return key == keys::Up;
    }
    return false;
}

}  // namespace

std::optional<KeyTest> MatchKey(const MenuLayout& menu, host::Key key) {
    for (KeyTest test : menu.tests) {
        if (Meets(test, key)) return test;
    }
    // Also the result for Escape in the main menu, whose list leaves that test out.
    return std::nullopt;
}

}  // namespace kestrum::app
