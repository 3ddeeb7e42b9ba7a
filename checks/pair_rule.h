// What a pair check contributes to the pair pass: which pairs of users it
// reports and the label of each entry. A rule may compute its findings any
// way it likes; it hands them on in (first user, second user) order, as
// they are found, without gathering more than a few first users' worth.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>

#include "console/text.h"

namespace kestrum::checks {

struct Finding {
    long first;
    long second;
    bool operator==(const Finding&) const = default;
};

using TakeFinding = std::function<void(const Finding&)>;

// No limit on the findings handed on.
constexpr std::size_t kEveryFinding = std::numeric_limits<std::size_t>::max();

class PairRule {
public:
    virtual ~PairRule() = default;
    // Hands the findings whose first user lies in [from, to) to `take`, in
    // order, at most `limit` of them.
    virtual void Find(long from, long to, std::size_t limit, const TakeFinding& take) = 0;
    // How many findings have their first user in [from, to), with no limit:
    // what a full report says it left out. Nothing from a rule that cannot
    // count them at much less than the cost of finding them all.
    virtual std::optional<long> Count(long from, long to) = 0;
    // The label of the entry for a reported pair.
    virtual text::Text Label(const Finding& finding) const = 0;
};

}  // namespace kestrum::checks
