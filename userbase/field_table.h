// The fields a mass change edits, each defined once: where it lies in the
// record, what a new value may be, where the field menu shows it and what
// the command line calls it. The field menu, `set`, `switch`, `flag` and
// the listing's columns all read this one table; a new field is one entry
// here (and its place on the field menu's screen).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "userbase/user_record.h"

namespace kestrum::userbase {

struct NumberField {
    std::string_view prompt;  // over the value entry
    int offset;
    int limitColumn;  // of the value entry's digit field: 15 takes 5 digits, 13 three, 12 two
    long largest;     // the largest value accepted
    int bytes;        // stored width: 4, 2 or 1
    bool isSigned;    // read back as a signed number (credits and pending may be in debit)
    bool operator==(const NumberField&) const = default;
};

enum class EditKind { Number, Switch, FlagRow };

struct EditableField {
    EditKind kind;
    std::string_view name;  // on the command line; a flag row goes by its letter
    int row;                // the field menu's row and column
    int column;
    std::string_view text;  // the field menu's text
    NumberField number{};   // a Number's
    AttributeSwitch sw{};   // a Switch's
    char letter = 0;        // a FlagRow's letter A-D, and whether it turns flags on
    bool on = false;
};

namespace field_table {

constexpr EditableField Number(std::string_view name, int row, int column, std::string_view text,
                               std::string_view prompt, const RecordField& field, int limitColumn, long largest) {
    return {EditKind::Number, name, row, column, text,
            NumberField{prompt, field.offset, limitColumn, largest, field.size, field.encoding == Encoding::Signed}};
}

// Bit 0-7 of attributes1 or attributes2.
constexpr EditableField Switch(std::string_view name, int row, int column, std::string_view text,
                               const RecordField& byte, int bit) {
    return {EditKind::Switch, name, row, column, text, {}, AttributeSwitch{byte.offset, kBitMasks[bit]}};
}

constexpr EditableField Flags(char letter, bool on, int row, int column, std::string_view text) {
    return {EditKind::FlagRow, {}, row, column, text, {}, {}, letter, on};
}

namespace L = RecordLayout;

// The numbers in the order the command line lists them; the switches and
// flag rows in the field menu's. The menu's own order is by its places:
// the left column top to bottom, then the right.
inline constexpr EditableField kFields[] = {
    Number("credits", 3, 26, " Credits          ", "  Enter NEW Credits  ", L::credits, 15, 65535),
    Number("pending", 4, 26, " Pending          ", "  Enter NEW Pending  ", L::pending, 15, 65535),
    Number("security", 5, 26, " Security         ", "  Enter NEW Security ", L::security, 15, 65535),
    Number("screen-length", 4, 47, "Scn Length       ", " Enter NEW Scrn Lgth ", L::screenLength, 12, 99),
    Number("group", 7, 47, "Group            ", " Enter NEW Group     ", L::group, 13, 999),
    Number("language", 6, 47, "Language         ", " Enter NEW Language  ", L::language, 13, 255),
    Number("last-dob-check", 5, 47, "Last DOB Check   ", " Enter Last DOB Check", L::lastDobCheck, 13, 255),

    Switch("deleted", 6, 26, " Deleted          ", L::attributes1, 0),
    Switch("clear-screen", 7, 26, " Clr Scrn         ", L::attributes1, 1),
    Switch("page-pause", 8, 26, " Page Pause       ", L::attributes1, 2),
    Switch("ansi", 9, 26, " ANSI             ", L::attributes1, 3),
    Switch("no-kill", 10, 26, " No-Kill          ", L::attributes1, 4),
    Switch("xfer-priority", 11, 26, " Xfer Priority    ", L::attributes1, 5),
    Switch("full-screen-editor", 12, 26, " Full Scn Editor  ", L::attributes1, 6),
    Switch("quiet", 13, 26, " Quiet Mode       ", L::attributes1, 7),
    Switch("hot-keys", 14, 26, " Hot-Keys         ", L::attributes2, 0),
    Switch("avatar", 15, 26, " AVT/O            ", L::attributes2, 1),
    Switch("full-screen-viewer", 16, 26, " Full Scn Viewer  ", L::attributes2, 2),
    Switch("hidden", 17, 26, " Hidden           ", L::attributes2, 3),
    Switch("page-priority", 18, 26, " Page Priority    ", L::attributes2, 4),
    Switch("no-echo", 19, 26, " No Echo          ", L::attributes2, 5),
    Switch("guest", 20, 26, " Guest            ", L::attributes2, 6),
    Switch("post-bill", 3, 47, "Post Bill        ", L::attributes2, 7),

    Flags('A', true, 8, 47, "Flag A 1 2 3 4 5 6 7 8  On  "),
    Flags('A', false, 9, 47, "     A 1 2 3 4 5 6 7 8  Off "),
    Flags('B', true, 10, 47, "Flag B 1 2 3 4 5 6 7 8  On  "),
    Flags('B', false, 11, 47, "     B 1 2 3 4 5 6 7 8  Off "),
    Flags('C', true, 12, 47, "Flag C 1 2 3 4 5 6 7 8  On  "),
    Flags('C', false, 13, 47, "     C 1 2 3 4 5 6 7 8  Off "),
    Flags('D', true, 14, 47, "Flag D 1 2 3 4 5 6 7 8  On  "),
    Flags('D', false, 15, 47, "     D 1 2 3 4 5 6 7 8  Off "),
};

}  // namespace field_table

inline constexpr std::span<const EditableField> kEditableFields{field_table::kFields};

// The number or switch of that command-line name, as written (the command
// line matches names without regard to case itself); nothing otherwise.
constexpr const EditableField* EditableNamed(EditKind kind, std::string_view name) {
    for (const EditableField& f : kEditableFields) {
        if (f.kind == kind && f.name == name) return &f;
    }
    return nullptr;
}

// ---- a record's values (its 1016 bytes) -------------------------------------------

inline long NumberIn(const std::uint8_t* record, const NumberField& field) {
    return ValueAt(record + field.offset, field.bytes, field.isSigned);
}

inline bool SwitchIn(const std::uint8_t* record, const AttributeSwitch& sw) {
    return (record[sw.offset] & sw.mask) != 0;
}

// Flag bit 0-7 of letter A-D.
inline bool FlagIn(const std::uint8_t* record, char letter, int bit) {
    const int offset = kFlagOffsets[static_cast<std::size_t>(letter - 'A')];
    return (record[offset] & kBitMasks[static_cast<std::size_t>(bit)]) != 0;
}

}  // namespace kestrum::userbase
