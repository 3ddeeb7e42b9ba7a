/*
 * Holds the fixed titles for the six pairs of value source and comparison, and decides whether one
 * user's value meets the entered one.
 */
#include "massedit/criterion.h"

#include <array>

namespace kestrum::massedit {

namespace {

struct TitledCriterion {
    Criterion criterion;
    std::string_view title;
};

// Each title is padded to 14 characters; among the age rows only the equal one names the age.
constexpr std::array<TitledCriterion, 6> kTitles{{
    {{Source::Security, Comparison::Equal}, "   EQUAL TO   "},
    {{Source::Security, Comparison::Greater}, " GREATER THAN "},
    {{Source::Security, Comparison::Less}, "  LESS  THAN  "},
    {{Source::Age, Comparison::Equal}, " EQUAL TO AGE "},
    {{Source::Age, Comparison::Greater}, " GREATER THAN "},
    {{Source::Age, Comparison::Less}, "  LESS  THAN  "},
}};

}  // namespace

std::string_view CriterionTitle(const Criterion& c) {
    for (const auto& m : kTitles) {
        if (m.criterion.source == c.source && m.criterion.comparison == c.comparison) return m.title;
    }
    // An empty title means the pair has no row above.
    return {};
}

// Greater and Less are strict: with 10 entered, Greater takes 11 but not 10.
bool Selects(const Criterion& c, std::optional<long> userValue, long entered) {
    if (!userValue) return false;
    switch (c.comparison) {
        case Comparison::Equal: return *userValue == entered;
        case Comparison::Greater: return *userValue > entered;
        case Comparison::Less: return *userValue < entered;
    }
    return false;
}

}  // namespace kestrum::massedit
