// The garbage-character check's test of a field: a name or handle may hold
// letters and spaces; a location also digits, full stops and commas. A
// field with any other character is reported once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "checks/check_definition.h"
#include "checks/user_rule.h"

namespace kestrum::checks {

bool AllowedInName(unsigned char c);
bool AllowedInLocation(unsigned char c);

// Whether every character of the text is allowed in the field.
bool CleanText(std::string_view text, const CheckedField& field);

// A field's allowed characters as a table, made once for a pass that tests
// every user's fields: one look a character.
struct AllowedCharacters {
    explicit AllowedCharacters(const CheckedField& field);
    int offset;
    std::array<bool, 256> allowed;
};

// Whether the field's text, as the name display reads it from the record
// (zero bytes add nothing, the first 80 characters count), holds a
// character the field does not allow. The record must hold the 256 bytes
// from the field's offset on.
bool FieldHasGarbage(const std::uint8_t* record, const AllowedCharacters& field);

// The rule of a check that tests its fields' characters: a finding names
// the field's text and carries the field's entry label.
std::unique_ptr<UserRule> MakeCharacterRule(Kestrum& k, const CheckDefinition& check, long users);

}  // namespace kestrum::checks
