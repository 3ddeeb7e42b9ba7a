// What the operator chose in the security menu: whose value is compared
// (the security level or the age from the birth date) and how (equal,
// greater, less). Chosen once before a mass change and kept for its scan.
#pragma once

#include <optional>
#include <string_view>

namespace kestrum::massedit {

enum class Source { Security, Age };
enum class Comparison { Equal, Greater, Less };

struct Criterion {
    Source source = Source::Security;
    Comparison comparison = Comparison::Equal;
};

// The title shown on the value entry screen, e.g. " GREATER THAN ".
std::string_view CriterionTitle(const Criterion& c);

// Whether a user with this value is selected against the entered value.
// A user without a value (an age from a date that is not one) never is.
bool Selects(const Criterion& c, std::optional<long> userValue, long entered);

}  // namespace kestrum::massedit
