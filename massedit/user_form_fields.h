// Every field of a user record that the user editor shows and takes, each
// defined once: its name on the command line, its label on the form, what
// a value may be and how it is stored. The form, `kestrum user show` and
// `kestrum user set` all read this one table. The password is not here: it
// is never shown, and is set on its own (user_password.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/backend.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

enum class FormKind {
    Text,    // a length-prefixed text
    Number,  // a little-endian number, signed or not
    Date,    // MM-DD-YY, a text of 8 places
    Time,    // HH:MM, a text of 5 places
    Switch,  // one attribute bit
    Flag,    // one of the 32 flags A1-D8
};

struct FormField {
    FormKind kind;
    std::string_view name;   // on the command line (without regard to case)
    std::string_view label;  // on the form
    const userbase::RecordField* field;  // the bytes it is stored in
    long smallest = 0;       // a Number's range
    long largest = 0;
    std::uint8_t mask = 0;   // a Switch's or a Flag's bit in the field's byte
    // The width the form gives its value: a text's places, a number's digits.
    int width() const;
    // The record's bytes it takes: from field->offset, field->size of them.
    int offset() const { return field->offset; }
    int size() const { return field->size; }
};

std::span<const FormField> FormFields();
// Without regard to case; "B3" names flag B3.
const FormField* FindFormField(std::string_view name);
// "A1".."D8" for a flag, its name otherwise.
std::string FormFieldName(const FormField& f);

// ---- values -----------------------------------------------------------------------

// A value as the form shows it and takes it: texts as stored (code page
// 437), numbers in decimal, dates as MM-DD-YY, times as HH:MM, a switch or
// a flag as "on" or "off".
std::string ShownValue(const std::uint8_t* record, const FormField& f);
bool BitOn(const std::uint8_t* record, const FormField& f);

// The field's new bytes (all field->size of them), or the word that says
// why the value does not fit ("too long", "0 to 65535", "no such date").
// A date needs `today` for its century (two-digit years not after today's
// are this century's), to tell whether 02-29 exists.
using Encoded = std::vector<std::uint8_t>;
std::variant<Encoded, std::string> EncodeValue(const FormField& f, std::string_view typed, const host::Date& today);

// The record with the field's bytes replaced; false (the record as it was)
// and `why` set when the value does not fit.
bool SetValue(std::uint8_t* record, const FormField& f, std::string_view typed, const host::Date& today,
              std::string& why);
void SetBit(std::uint8_t* record, const FormField& f, bool on);

// Whether the field's bytes differ between two records.
bool FieldChanged(const std::uint8_t* before, const std::uint8_t* after, const FormField& f);

}  // namespace kestrum::massedit
