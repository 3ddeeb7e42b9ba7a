/*
 * Tests the texts of user fields character by character. CharacterRule turns each field's allowed
 * function into a table once, Examine runs FieldHasGarbage with these tables on a record and
 * returns a bit per field, and Describe takes one field's number and gives its text and label.
 * CleanText does the test on a plain string, calling the function directly.
 */
#include "checks/garbage_check.h"

#include <vector>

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
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int c = 0; c < 256; ++c) allowed[static_cast<std::size_t>(c)] = field.allowed(static_cast<unsigned char>(c));
}

bool FieldHasGarbage(const std::uint8_t* record, const AllowedCharacters& field) {
    const int length = record[field.offset];
    int characters = 0;
    // The length byte comes first, so the text starts at 1. With a length of 90 and ten zero
    // bytes, all 90 can be read, as only 80 count.
    for (int i = 1; i <= length && characters < static_cast<int>(text::kMaxLength); ++i) {
        const std::uint8_t c = record[field.offset + i];
        if (c == 0) continue;
        ++characters;
        if (!field.allowed[c]) return true;
    }
    // The name display pads a short text with spaces, which are examined too.
    return characters < 24 && !field.allowed[' '];
}

namespace {

class CharacterRule final : public UserRule {
public:
    explicit CharacterRule(const CheckDefinition& check) : check_(check) {
        for (const CheckedField& f : check.fields) allowed_.emplace_back(f);
    }

    unsigned Examine(long, RecordBytes record) override {
        unsigned garbage = 0;
        for (std::size_t f = 0; f < allowed_.size(); ++f) {
            // Bit f stands for field f of the check: garbage in fields 0 and 2 gives 1 + 4 = 5.
            if (FieldHasGarbage(record.data(), allowed_[f])) garbage |= 1u << f;
        }
        return garbage;
    }

    FindingWords Describe(long, RecordBytes record, int field) const override {
        const CheckedField& f = check_.fields[static_cast<std::size_t>(field)];
        // The text as the name display reads it: zero bytes add nothing,
        // the first 80 characters are kept.
        text::Text value;
        for (int i = 1; i <= record[static_cast<std::size_t>(f.offset)]; ++i) {
            text::AppendChar(value, record[static_cast<std::size_t>(f.offset + i)]);
        }
        return {value, text::Text(f.entryLabel)};
    }

private:
    // Held by reference, so the check must outlive the rule.
    const CheckDefinition& check_;
    std::vector<AllowedCharacters> allowed_;
};

}  // namespace

std::unique_ptr<UserRule> MakeCharacterRule(Kestrum&, const CheckDefinition& check, long) {
    return std::make_unique<CharacterRule>(check);
}

}  // namespace kestrum::checks
