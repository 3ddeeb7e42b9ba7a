#include "checks/garbage_check.h"

#include "console/text.h"

namespace kestrum::checks {

bool AllowedInName(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' '; }

bool AllowedInLocation(unsigned char c) {
    return AllowedInName(c) || (c >= '0' && c <= '9') || c == '.' || c == ',';
}

bool CleanText(std::string_view text, const CheckedField& field) {
    for (const char c : text) {
        if (!field.allowed(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

AllowedCharacters::AllowedCharacters(const CheckedField& field) : offset(field.offset), allowed{} {
    for (int c = 0; c < 256; ++c) allowed[static_cast<std::size_t>(c)] = field.allowed(static_cast<unsigned char>(c));
}

bool FieldHasGarbage(const std::uint8_t* record, const AllowedCharacters& field) {
    const int length = record[field.offset];
    int characters = 0;
    for (int i = 1; i <= length && characters < static_cast<int>(text::kMaxLength); ++i) {
        const std::uint8_t c = record[field.offset + i];
        if (c == 0) continue;
        ++characters;
        if (!field.allowed[c]) return true;
    }
    // The name display pads a short text with spaces, which are examined too.
    return characters < 24 && !field.allowed[' '];
}

}  // namespace kestrum::checks
