#include "checks/exact_checks.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace kestrum::checks {

namespace {

constexpr int kSpace = 32;

std::span<const int> ComparedPositions(CheckKind kind) {
    static constexpr int kPassword[] = {0, 1, 2, 3};
    static constexpr int kBirthDate[] = {0, 1, 3, 4, 6, 7};
    static constexpr int kBirthday[] = {0, 1, 3, 4};
    switch (kind) {
        case CheckKind::Password: return kPassword;
        case CheckKind::BirthDate: return kBirthDate;
        default: return kBirthday;
    }
}

bool Absent(CheckKind kind, const std::uint8_t* field) {
    if (kind == CheckKind::Password) return field[0] + field[1] + field[2] + field[3] == 1020;
    return field[0] == kSpace;
}

class ExactRule : public PairRule {
public:
    ExactRule(CheckKind kind, const WorkImage& image, std::string_view label)
        : label_(label), next_(static_cast<std::size_t>(image.count()), kNone) {
        // Sorting (key, user) puts each group together in user order; the
        // next member of a user's group is then its neighbour.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
        keyed.reserve(next_.size());
        std::vector<std::uint8_t> field(static_cast<std::size_t>(image.recordSize()) - kNameBytes);
        for (long u = 0; u < image.count(); ++u) {
            const long at = u * image.recordSize() + kNameBytes;
            for (std::size_t b = 0; b < field.size(); ++b) field[b] = image.byteAt(at + static_cast<long>(b));
            if (const auto key = ExactKey(kind, field.data())) keyed.emplace_back(*key, static_cast<std::uint32_t>(u));
        }
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t p = 0; p + 1 < keyed.size(); ++p) {
            if (keyed[p].first == keyed[p + 1].first) next_[keyed[p].second] = keyed[p + 1].second;
        }
    }

    std::vector<Finding> Find(long from, long to, std::size_t limit) override {
        std::vector<Finding> found;
        for (long i = from; i < to && found.size() < limit; ++i) {
            for (std::uint32_t j = next_[static_cast<std::size_t>(i)]; j != kNone && found.size() < limit;
                 j = next_[j]) {
                found.push_back({i, static_cast<long>(j)});
            }
        }
        return found;
    }

    text::Text Label(const Finding&) const override { return label_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    text::Text label_;
    std::vector<std::uint32_t> next_;
};

}  // namespace

std::optional<std::uint64_t> ExactKey(CheckKind kind, const std::uint8_t* field) {
    if (Absent(kind, field)) return std::nullopt;
    std::uint64_t key = 0;
    for (const int p : ComparedPositions(kind)) key = key << 8 | field[p];
    return key;
}

bool ExactPairMatches(CheckKind kind, const std::uint8_t* first, const std::uint8_t* second) {
    const std::span<const int> positions = ComparedPositions(kind);
    std::size_t equal = 0;
    for (const int p : positions) {
        if (first[p] == second[p]) ++equal;
    }
    return equal == positions.size() && !Absent(kind, first);
}

std::unique_ptr<PairRule> MakeExactRule(CheckKind kind, const WorkImage& image, std::string_view label) {
    return std::make_unique<ExactRule>(kind, image, label);
}

}  // namespace kestrum::checks
