/*
 * Finds pairs of users whose compared field bytes are equal, without trying every pair. ExactKey
 * packs those bytes into one number, and the rule's constructor uses the keys to link each user to
 * the next later one with the same key. Find walks these links and Count adds up how many users
 * follow along them. ExactPairMatches reaches the same verdict byte by byte, from the same
 * positions and absence test.
 */
#include "checks/exact_checks.h"

#include <span>
#include <string>

namespace kestrum::checks {

namespace {

constexpr int kSpace = 32;

// The dates skip positions 2 and 5, the separators, so 02-11-60 and 02/11/60 compare as equal.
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

// The table index keeps only the low bits, so the high bits of the key are folded into them first.
std::size_t Spread(std::uint64_t key) {
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ (key >> 32));
}

// Four bytes add up to 1020 only when each of them is 255.
bool Absent(CheckKind kind, const std::uint8_t* field) {
    if (kind == CheckKind::Password) return field[0] + field[1] + field[2] + field[3] == 1020;
    return field[0] == kSpace;
}

class ExactRule : public PairRule {
public:
    ExactRule(CheckKind kind, const WorkImage& image, std::string_view label)
        : label_(label), next_(static_cast<std::size_t>(image.count()), kNone) {
        // From the last user back, the table keeps the latest user seen with
        // each key: the next member of a user's group. Open addressing keeps
        // key and user side by side.
        std::size_t capacity = 16;
        while (capacity < 2 * next_.size()) capacity *= 2;
        // The mask works because the capacity is a power of two. The capacity is also at least
        // twice the user count (30 users give 64 slots), so an empty slot always remains to end
        // the probing.
        const std::size_t mask = capacity - 1;
        // A slot is empty while latest is kNone; key 0 cannot mark that, since a password of four
        // zero bytes packs to 0.
        struct Slot {
            std::uint64_t key = 0;
            std::uint32_t latest = kNone;
        };
        std::vector<Slot> table(capacity);
        const long fieldBytes = image.recordSize() - kNameBytes;
        // Every record of the image is whole, so its field lies in it.
        for (long u = image.count() - 1; u >= 0; --u) {
            const std::uint8_t* field = image.bytesAt(u * image.recordSize() + kNameBytes, fieldBytes);
            const auto key = ExactKey(kind, field);
            if (!key) continue;
            std::size_t slot = Spread(*key) & mask;
            while (table[slot].latest != kNone && table[slot].key != *key) slot = (slot + 1) & mask;
            // The link must be read before the slot is overwritten, or the user would point to
            // itself. With users 0, 3 and 7 in one group, 7 gets kNone, 3 gets 7 and 0 gets 3.
            next_[static_cast<std::size_t>(u)] = table[slot].latest;
            table[slot] = Slot{*key, static_cast<std::uint32_t>(u)};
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

    // A user's findings are the later members of its group: counted once
    // from the last user back.
    std::optional<long> Count(long from, long to) override {
        if (later_.empty()) {
            later_.assign(next_.size(), 0);
            for (std::size_t u = next_.size(); u-- > 0;) {
                // Links point to higher users, so the count of the next one is already set: in the
                // group 0, 3, 7 the counts are 2, 1 and 0, three pairs in all.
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
    std::vector<std::uint32_t> later_;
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
    // Testing the first field is enough: the bytes that mark absence are among those compared, so
    // equal fields are absent together.
    return equal == positions.size() && !Absent(kind, first);
}

std::unique_ptr<PairRule> MakeExactRule(CheckKind kind, const WorkImage& image, std::string_view label) {
    return std::make_unique<ExactRule>(kind, image, label);
}

}  // namespace kestrum::checks
