// A field typed into in place, white on blue as kestrum's entry boxes are:
// it starts with a value, takes the characters its kind allows up to its
// length, Backspace takes the last one back. Enter, Up, Down and Tab end
// it with the text; Escape ends it with nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lib/context.h"

namespace kestrum::orlik {

enum class FieldKind { Digits, Time, Text };

struct FieldPlace {
    int row = 0;
    int col = 0;
    std::size_t length = 0;  // characters it takes; the box is one wider
    FieldKind kind = FieldKind::Text;
};

enum class FieldExit { Enter, Up, Down, Escape };

struct FieldResult {
    FieldExit exit = FieldExit::Escape;
    std::string text;  // what the field held when it ended
};

FieldResult EditField(Kestrum& k, const FieldPlace& field, const std::string& initial);

// Draws a field's value as the field shows it, for a form not being typed in.
void DrawField(Kestrum& k, const FieldPlace& field, const std::string& value, bool current);

// A digits field's number, or nothing when it is empty or above `largest`.
std::optional<unsigned long> FieldNumber(const std::string& text, unsigned long largest);
// HH:MM from 00:00 to 23:59.
bool ValidTime(const std::string& text);

}  // namespace kestrum::orlik
