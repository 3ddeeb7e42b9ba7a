/*
 * Runs the form in which a caller's nine fields are typed, checked and handed back as a new
 * LastCaller. Texts turns the caller into the strings shown, EditField lets one be typed at a
 * time, and Take puts each back into a working copy. Only the index ties a field's label, text and
 * check together, so kFields, Texts and Take must keep the same order.
 */
#include "orlik/caller_form.h"

#include <array>

#include "orlik/entry_field.h"
#include "orlik/look.h"

namespace kestrum::orlik {

using namespace caller_form;

namespace {

constexpr KeyHelp kKeys[] = {{"\x18 \x19", "field"}, {"Enter", "next"}, {"Esc", "cancel"}};

struct FormField {
    std::string_view label;
    std::size_t length;
    FieldKind kind;
    // What a wrong entry is told; empty: any text goes.
    std::string_view rule;
};

// The length only limits the typing: three digits still reach 999, so Take holds the real limit
// and the rule here has to name the same one.
constexpr std::array<FormField, 9> kFields{{
    {"Line", 3, FieldKind::Digits, "The line is a number from 0 to 255."},
    {"Name", 35, FieldKind::Text, "A caller has a name."},
    {"Handle", 35, FieldKind::Text, ""},
    {"City", 25, FieldKind::Text, ""},
    {"Baud", 5, FieldKind::Digits, "The speed is a number from 0 to 65535."},
    {"Calls", 10, FieldKind::Digits, "The calls are a number from 0 to 4294967295."},
    {"Log-on", 5, FieldKind::Time, "A time is HH:MM, from 00:00 to 23:59."},
    {"Log-off", 5, FieldKind::Time, "A time is HH:MM, from 00:00 to 23:59."},
    {"Hidden", 1, FieldKind::Text, "Hidden is Y or N."},
}};

std::array<std::string, 9> Texts(const LastCaller& c) {
    return {std::to_string(c.line), c.name,    c.handle, c.city,           std::to_string(c.baud),
            std::to_string(c.calls), c.logOn, c.logOff, c.hidden ? "Y" : "N"};
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Takes the text of field `i` into the caller; false when it is wrong.
bool Take(std::size_t i, const std::string& text, LastCaller& c) {
    // The name, the times and the hidden mark are stored even when they are refused.
    // EditCallerForm stays on the field until Take accepts it, so a refused value is not returned.
    switch (i) {
        case 0: {
            // The limit is checked before the cast: 256 gives nothing and leaves the old line,
            // where a bare cast would make it 0.
            const auto v = FieldNumber(text, 255);
            if (v) c.line = static_cast<std::uint8_t>(*v);
            return v.has_value();
        }
        case 1:
            c.name = text;
            return !Blank(text);
        case 2: c.handle = text; return true;
        case 3: c.city = text; return true;
        case 4: {
            const auto v = FieldNumber(text, 65535);
            if (v) c.baud = static_cast<std::uint16_t>(*v);
            return v.has_value();
        }
        case 5: {
            const auto v = FieldNumber(text, 4294967295ul);
            if (v) c.calls = static_cast<std::uint32_t>(*v);
            return v.has_value();
        }
        case 6: c.logOn = text; return ValidTime(text);
        case 7: c.logOff = text; return ValidTime(text);
        case 8:
            c.hidden = text == "Y" || text == "y";
            return text == "Y" || text == "y" || text == "N" || text == "n";
        default: return false;
    }
}

FieldPlace PlaceOf(std::size_t i) {
    return FieldPlace{kFirstFieldRow + static_cast<int>(i), kFieldColumn, kFields[i].length, kFields[i].kind};
}

}  // namespace

std::optional<LastCaller> EditCallerForm(Kestrum& k, const std::string& title, const LastCaller& caller) {
    // The last form's outcome belongs to it, not to this one.
    ShowNote(k, colour::kText, "");
    ClearInside(k, 4, kFrameBottom - 1);
    DrawBox(k, 6, 8, 13, 64, title);
    std::array<std::string, 9> texts = Texts(caller);
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        PutAt(k, PlaceOf(i).row, 11, colour::kHeading, 0, kFields[i].label);
        DrawField(k, PlaceOf(i), texts[i], false);
    }
    DrawKeyHelp(k, kKeys);
    LastCaller edited = caller;
    std::size_t i = 0;
    for (;;) {
        const FieldResult typed = EditField(k, PlaceOf(i), texts[i]);
        if (typed.exit == FieldExit::Escape) {
            ShowNote(k, colour::kText, "");
            return std::nullopt;
        }
        // Kept before the check, so a wrong entry comes back to be corrected and not retyped.
        texts[i] = typed.text;
        if (!Take(i, typed.text, edited)) {
            k.con.BELL();
            ShowNote(k, 12, kFields[i].rule);
            continue;
        }
        // A small y or n is accepted, but the field then shows the capital.
        if (i == 8) texts[i] = std::string(1, edited.hidden ? 'Y' : 'N');
        ShowNote(k, colour::kText, "");
        DrawField(k, PlaceOf(i), texts[i], false);
        // Up on the first field stays there, and Down on the last one opens it again. The index
        // rises by one at a time and only after Take accepts, so Enter on the last field means all
        // nine passed, even values that came unchanged from the file.
        if (typed.exit == FieldExit::Up) {
            i = i == 0 ? 0 : i - 1;
        } else if (i + 1 < kFields.size()) {
            ++i;
        } else if (typed.exit == FieldExit::Enter) {
            return edited;
        }
    }
}

}  // namespace kestrum::orlik
