// What a check is made of, as data: its names on the command line and in
// the checks menu, its report, the fields it looks at and its rule. Every
// check is one entry of the table in checks/check_table.h; the engine, the
// check screen, the checks menu and `kestrum check` read nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "console/text.h"

namespace kestrum {
struct Kestrum;
}

namespace kestrum::checks {

class PairRule;
class UserRule;
class WorkImage;

// How two texts count as alike (similarity_rule.h): handles when one
// contains the other; names and telephone numbers also through a part of
// the second, cut by a length taken from the first (factor 4.1 or 3.5).
enum class Likeness { Handles, Names, Phones };

// One field a check looks at.
struct CheckedField {
    std::string_view name;         // the field column of `kestrum check`
    int offset;                    // in the user record
    std::string_view statusLabel;  // in front of the user's name on the status line
    std::string_view entryLabel;   // of a report entry; empty: made from the pair's two texts
    // A check of each user by itself that tests characters: those the
    // field may hold.
    bool (*allowed)(unsigned char c) = nullptr;
};

struct CheckDefinition {
    std::string_view name;             // on the command line
    std::string_view menuText;         // the checks menu's item, 16 characters
    std::string_view menuDescription;  // shown while the item is highlighted, 72 characters
    std::string_view title;            // of the report, followed by its date
    std::string_view reportFile;       // in the current directory
    // A pair check compares one field; a check of each user by itself
    // examines its fields in this order.
    std::span<const CheckedField> fields;

    // A pair check: the bytes copied into its work file from its field's
    // offset, and the rule that decides which pairs are reported.
    int bytes = 0;
    std::unique_ptr<PairRule> (*makeRule)(const CheckDefinition& check, const WorkImage& image) = nullptr;
    // The compared value of a user as the command line prints it; nothing
    // for a value that is no one's to read.
    std::optional<text::Text> (*valueOf)(const WorkImage& image, long user) = nullptr;
    // An exact rule: the positions of the copied field it compares, and
    // the value it never reports.
    std::span<const int> compared = {};
    bool (*absent)(const std::uint8_t* field) = nullptr;
    // A similarity rule: how texts count as alike, and whether the text
    // compared is the name at the work record's start rather than the
    // copied field.
    Likeness likeness = Likeness::Handles;
    bool comparesName = false;

    // A check of each user by itself: its rule, made for a pass over that
    // many users.
    std::unique_ptr<UserRule> (*makeUserRule)(Kestrum& k, const CheckDefinition& check, long users) = nullptr;

    constexpr bool pairs() const { return makeRule != nullptr; }
    // A check of each user by itself that only tests its fields'
    // characters: marks of it can be made in a read shared with others.
    constexpr bool testsCharacters() const { return !pairs() && fields.front().allowed != nullptr; }
    // Where the copied bytes start in the user record.
    constexpr int offset() const { return fields.front().offset; }
};

// A work record: the 36 bytes of the name, then the copied field.
constexpr int kNameBytes = 36;
constexpr int WorkRecordSize(const CheckDefinition& check) { return kNameBytes + check.bytes; }

}  // namespace kestrum::checks
