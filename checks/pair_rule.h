// What a pair check contributes to the pair pass: which pairs of users it
// reports and the label of each entry. A rule may compute its findings any
// way it likes; the pass shows them in (first user, second user) order.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "console/text.h"

namespace kestrum::checks {

struct Finding {
    long first;
    long second;
    bool operator==(const Finding&) const = default;
};

class PairRule {
public:
    virtual ~PairRule() = default;
    // The findings whose first user lies in [from, to), in order, at most
    // `limit` of them (only the first ones a report can hold matter).
    virtual std::vector<Finding> Find(long from, long to, std::size_t limit) = 0;
    // How many findings have their first user in [from, to), with no limit:
    // what a full report says it leaves out. Nothing from a rule that
    // cannot count them at much less than the cost of finding them all.
    virtual std::optional<long> Count(long from, long to) = 0;
    // The label of the entry for a reported pair.
    virtual text::Text Label(const Finding& finding) const = 0;
};

}  // namespace kestrum::checks
