/*
 * Whole containment, tried both ways, settles a pair first; names and phones then go on to the
 * part tests. The part length comes from the first text, so swapping the arguments can change the
 * answer. The search is exact, so both texts must already be in ComparisonForm.
 */
#include "checks/similarity_rule.h"

#include "checks/find_substring.h"

namespace kestrum::checks {

namespace {
using numbers::Decimal;
constexpr Decimal kNameFactor = Decimal::fromUnits(410000);   // 4.1
constexpr Decimal kPhoneFactor = Decimal::fromUnits(350000);  // 3.5
}  // namespace

text::Text ComparisonForm(std::string_view shown) { return text::StripTrailing(text::Upper(shown)); }

int PartLength(int length, Likeness likeness) {
    const Decimal factor = likeness == Likeness::Names ? kNameFactor : kPhoneFactor;
    const Decimal l = Decimal::fromWhole(length);
    // A name of length 10: 10 - 2.43... = 7.56..., cut to 7.
    return static_cast<int>((l - l / factor).whole());
}

bool SimilarPair(std::string_view a, std::string_view b, Likeness likeness) {
    if (a.empty() || b.empty()) return false;
    if (FindSubstring(a, b) > 0 || FindSubstring(b, a) > 0) return true;
    if (likeness == Likeness::Handles) return false;
    const auto k = static_cast<std::size_t>(PartLength(static_cast<int>(a.size()), likeness));
    const std::string_view left = k >= b.size() ? b : b.substr(0, k);
    if (FindSubstring(a, left) > 0) return true;
    const std::string_view right = k >= b.size() ? b : b.substr(b.size() - k);
    return FindSubstring(a, right) > 0;
}

}  // namespace kestrum::checks
