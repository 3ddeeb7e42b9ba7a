/*
 * Finds pairs of users with equal field bytes by grouping instead of comparing each pair. ExactKey
 * packs a user's compared bytes into a number, and the constructor links each user to the next one
 * with the same number. Find walks these links and Count adds up how many users follow; neither
 * goes back to the image. ExactPairMatches judges one pair straight from the bytes.
 */
#include "checks/exact_checks.h"

#include <vector>

namespace kestrum::checks {

namespace {

constexpr int kSpace = 32;

// Mixes the key's high bits into the low ones, since the mask keeps only those; keys that differ
// only in their first compared bytes could otherwise all start at one slot.
std::size_t Spread(std::uint64_t key) {
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ (key >> 32));
}

class ExactRule : public PairRule {
public:
    ExactRule(const CheckDefinition& check, const WorkImage& image)
        : label_(check.fields.front().entryLabel), next_(static_cast<std::size_t>(image.count()), kNone) {
        // From the last user back, the table keeps the latest user seen with
        // each key: the next member of a user's group. Open addressing keeps
        // key and user side by side.
        std::size_t capacity = 16;
        while (capacity < 2 * next_.size()) capacity *= 2;
        const std::size_t mask = capacity - 1;
        struct Slot {
            std::uint64_t key = 0;
            std::uint32_t latest = kNone;
        };
        std::vector<Slot> table(capacity);
        // Every record of the image is whole, so its field lies in it.
        for (long u = image.count() - 1; u >= 0; --u) {
            const std::uint8_t* field = image.bytesAt(image.fieldAt(u), check.bytes);
            const auto key = ExactKey(check, field);
            if (!key) continue;
            std::size_t slot = Spread(*key) & mask;
            while (table[slot].latest != kNone && table[slot].key != *key) slot = (slot + 1) & mask;
            // If users 2, 5 and 9 share a key, 9 gets kNone, 5 gets 9 and 2 gets 5.
            next_[static_cast<std::size_t>(u)] = table[slot].latest;
            table[slot] = Slot{*key, static_cast<std::uint32_t>(u)};
        }
    }

    void Find(long from, long to, std::size_t limit, const TakeFinding& take) override {
        std::size_t left = limit;
        for (long i = from; i < to && left > 0; ++i) {
            for (std::uint32_t j = next_[static_cast<std::size_t>(i)]; j != kNone && left > 0; j = next_[j]) {
                take({i, static_cast<long>(j)});
                --left;
            }
        }
    }

    // A user's findings are the later members of its group: counted once
    // from the last user back.
    std::optional<long> Count(long from, long to) override {
        if (later_.empty()) {
            later_.assign(next_.size(), 0);
            for (std::size_t u = next_.size(); u-- > 0;) {
                // For users 2, 5 and 9 this gives 2, 1 and 0, so three pairs in all.
                if (next_[u] != kNone) later_[u] = 1 + later_[next_[u]];
            }
        }
        long count = 0;
        for (long i = from; i < to; ++i) count += later_[static_cast<std::size_t>(i)];
        return count;
    }

    text::Text Label(const Finding&) const override { return label_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    text::Text label_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> later_;
};

}  // namespace

// 1020 is 4 times 255, so the sum reaches it only with all four bytes at 255.
bool PasswordAbsent(const std::uint8_t* field) { return field[0] + field[1] + field[2] + field[3] == 1020; }

bool DateAbsent(const std::uint8_t* field) { return field[0] == kSpace; }

std::optional<std::uint64_t> ExactKey(const CheckDefinition& check, const std::uint8_t* field) {
    if (check.absent(field)) return std::nullopt;
    std::uint64_t key = 0;
    // Eight positions fill the key; with more, the first bytes would be shifted out and unequal
    // values could look equal.
    for (const int p : check.compared) key = key << 8 | field[p];
    return key;
}

bool ExactPairMatches(const CheckDefinition& check, const std::uint8_t* first, const std::uint8_t* second) {
    std::size_t equal = 0;
    for (const int p : check.compared) {
        if (first[p] == second[p]) ++equal;
    }
    return equal == check.compared.size() && !check.absent(first);
}

std::unique_ptr<PairRule> MakeExactRule(const CheckDefinition& check, const WorkImage& image) {
    return std::make_unique<ExactRule>(check, image);
}

}  // namespace kestrum::checks
