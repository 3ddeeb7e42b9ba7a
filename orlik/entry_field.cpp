/*
 * Reads keys into one field of a form and checks the text that comes out of it. EditField redraws
 * the field, waits for a key and either changes the text or returns it with the way it was left.
 * FieldNumber and ValidTime then judge the finished text, since a time field takes digits and
 * colons in any order while it is typed.
 */
#include "orlik/entry_field.h"

#include "orlik/look.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/machine.h"

namespace kestrum::orlik {

namespace keys = host::keys;

namespace {

// An extended key is refused before its code is looked at, as that code could equal a character's.
// Text takes 128 to 254 as well.
bool Allowed(FieldKind kind, const host::Key& key) {
    if (key.extended) return false;
    const std::uint8_t c = key.code;
    switch (kind) {
        case FieldKind::Digits: return c >= '0' && c <= '9';
        case FieldKind::Time: return (c >= '0' && c <= '9') || c == ':';
        case FieldKind::Text: return c >= 32 && c != 127 && c != 255;
    }
    return false;
}

}  // namespace

void DrawField(Kestrum& k, const FieldPlace& field, const std::string& value, bool current) {
    // The extra cell leaves the cursor a place behind the last character of a full field.
    PutAt(k, field.row, field.col, colour::kValue, current ? 1 : 0,
          Fit(value, field.length + 1));
}

FieldResult EditField(Kestrum& k, const FieldPlace& field, const std::string& initial) {
    // Cutting the start value keeps the text within the length, which the size test before
    // push_back relies on.
    std::string text = initial.substr(0, field.length);
    for (;;) {
        DrawField(k, field, text, true);
        lib::CURSORON(k.con, field.row + 1, field.col + static_cast<int>(text.size()) + 1);
        const host::Key key = console::WaitKey(k, false);
        console::KeyClick(k);
        // The text goes back on Escape too, so a caller has to look at `exit` first.
        FieldResult result{FieldExit::Escape, text};
        if (keys::IsCode(key, keys::Escape)) {
            result.exit = FieldExit::Escape;
        } else if (keys::IsCode(key, keys::Enter)) {
            result.exit = FieldExit::Enter;
        } else if (key == keys::Up) {
            result.exit = FieldExit::Up;
        } else if (key == keys::Down || (key == keys::Tab)) {
            result.exit = FieldExit::Down;
        } else if (key == keys::Backspace) {
            if (text.empty()) k.con.BELL();
            else text.pop_back();
            continue;
        } else if (Allowed(field.kind, key) && text.size() < field.length) {
            text.push_back(static_cast<char>(key.code));
            continue;
        } else {
            k.con.BELL();
            continue;
        }
        lib::CURSOROFF(k.con);
        return result;
    }
}

std::optional<unsigned long> FieldNumber(const std::string& text, unsigned long largest) {
    // Ten digits, at most 9999999999, cannot overflow the 64 bits of `value`; longer text is
    // refused even if it is zeros in front.
    if (text.empty() || text.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Compared before it is narrowed, so the cast cannot lose digits.
    if (value > largest) return std::nullopt;
    return static_cast<unsigned long>(value);
}

bool ValidTime(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // "24:00" fails as 24 is not below 24, "19:60" as its '6' is not below '6'.
    return (text[0] - '0') * 10 + (text[1] - '0') < 24 && text[3] < '6';
}

}  // namespace kestrum::orlik
