// The --where expression: which users a command takes. Conditions are a
// numeric field, the age or the last call compared with a value (= > < >=
// <= !=), a switch name, a flag (A3), or `all`; they join with `and`, `or`
// and `not`, with parentheses. `and` binds tighter than `or`.
//
//   security>=100 and (hidden or A3) and lastcall<2025-01-01
//
// A user without a value (an age from a birth date that is not a date, a
// last call that is not one) fails every comparison of it, as the menus
// never select such a user by age.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "host/backend.h"
#include "massedit/criterion.h"

namespace kestrum::app::cli {

// What is wrong, and the word it is wrong at (an offset into the text; at
// the text's end for something missing).
struct ExpressionError {
    std::size_t at = 0;
    std::size_t length = 1;
    std::string what;
};

// A parsed expression: the selection predicate the menus' criteria build
// too, and the text it was read from.
class Expression {
public:
    // Whether the user of this record (its 1016 bytes) is selected on `today`.
    bool selects(const std::uint8_t* record, const host::Date& today) const;
    const std::string& text() const { return text_; }
    const massedit::Predicate& predicate() const { return predicate_; }

private:
    friend class ExpressionParser;
    std::string text_;
    massedit::Predicate predicate_;
};

// How deep ( and not may nest: a parser and an evaluation that follow the
// nesting stay well inside the stack.
constexpr int kMaxNesting = 100;

std::variant<Expression, ExpressionError> ParseExpression(std::string_view text);

// The text on one line and a line of carets under the offending word; of a
// long text only the part around the word, its cut ends shown as "...".
std::string PointAt(std::string_view text, const ExpressionError& error);

}  // namespace kestrum::app::cli
