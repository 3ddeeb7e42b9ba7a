#include "massedit/criterion.h"

#include <array>

namespace kestrum::massedit {

namespace {

struct MenuCriterion {
    int item;
    Criterion criterion;
    std::string_view title;
};

constexpr std::array<MenuCriterion, 6> kMenuCriteria{{
    {0, {Source::Security, Comparison::Equal}, "   EQUAL TO   "},
    {1, {Source::Security, Comparison::Greater}, " GREATER THAN "},
    {2, {Source::Security, Comparison::Less}, "  LESS  THAN  "},
    {4, {Source::Age, Comparison::Equal}, " EQUAL TO AGE "},
    {5, {Source::Age, Comparison::Greater}, " GREATER THAN "},
    {6, {Source::Age, Comparison::Less}, "  LESS  THAN  "},
}};

}  // namespace

std::optional<Criterion> CriterionForItem(int item) {
    for (const auto& m : kMenuCriteria) {
        if (m.item == item) return m.criterion;
    }
    return std::nullopt;
}

std::string_view CriterionTitle(const Criterion& c) {
    for (const auto& m : kMenuCriteria) {
        if (m.criterion.source == c.source && m.criterion.comparison == c.comparison) return m.title;
    }
    return {};
}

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
