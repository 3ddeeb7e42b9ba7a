/*
 * Answers text queries from structures built once in the constructor and only read afterwards. The
 * texts and their reversals lie at the same offsets in two zero-padded pools, so one table of
 * starts serves both. Substrings of a given text are looked up in a hash table; the other queries
 * become a binary search for the sorted positions that start with a string, each mapped back to
 * its text's id. Ids are appended to the caller's vector, possibly with repeats.
 */
#include "checks/text_index.h"

#include <algorithm>
#include <array>
#include <string>

#include "checks/parallel_parts.h"
#include "checks/suffix_sort.h"

namespace kestrum::checks {

namespace {

constexpr std::uint64_t kBase = 0x100000001B3ull;
// From this many texts on, the pools are filled on several threads.
constexpr std::uint32_t kParallelTexts = 20000;

// Adding one character at the end takes one step, so AddContainedIn can grow a substring's hash
// and still match what HashOf gave the whole text.
std::uint64_t Step(std::uint64_t h, unsigned char c) { return h * kBase + c + 1u; }

std::uint64_t HashOf(std::string_view s) {
    std::uint64_t h = 0;
    for (const char c : s) h = Step(h, static_cast<unsigned char>(c));
    return h;
}

// The slot mask keeps only low bits, and those of the plain hash depend only on the characters'
// low bits; this folds the higher bits in.
std::uint64_t Spread(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// -1, 0 or 1: how the zero-ended text at `t` compares with `prefix` over
// the prefix's length (0 when the text starts with the prefix). The
// prefix holds no zero byte, so a text that ends first compares lower.
int ComparePrefix(const unsigned char* t, std::string_view prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto p = static_cast<unsigned char>(prefix[i]);
        if (t[i] != p) return t[i] < p ? -1 : 1;
    }
    return 0;
}

// The part of `sorted` (positions in `pool`, in the order of their texts)
// whose texts start with `s`.
std::pair<std::vector<std::uint32_t>::const_iterator, std::vector<std::uint32_t>::const_iterator> StartingWith(
    const std::vector<unsigned char>& pool, const std::vector<std::uint32_t>& sorted, std::string_view s) {
    const auto compare = [&](std::uint32_t p) { return ComparePrefix(pool.data() + p, s); };
    // In sorted order the comparison runs -1, 0, 1, so two binary searches bound the matches. An
    // empty `s` matches every position.
    const auto lower = std::partition_point(sorted.begin(), sorted.end(), [&](std::uint32_t p) { return compare(p) < 0; });
    const auto upper = std::partition_point(lower, sorted.end(), [&](std::uint32_t p) { return compare(p) == 0; });
    return {lower, upper};
}

}  // namespace

TextIndex::TextIndex(const std::vector<text::Text>& texts, unsigned threads) {
    const auto count = static_cast<std::uint32_t>(texts.size());
    // A power of two, so mask_ can wrap a slot number, and at least twice the texts, so a probe
    // always reaches an empty slot: 100 texts give 256 slots.
    std::size_t capacity = 16;
    while (capacity < 2 * texts.size()) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    std::size_t longest = 0;
    std::size_t poolSize = 0;
    std::size_t suffixCount = 0;
    for (const auto& t : texts) {
        longest = std::max(longest, t.size());
        poolSize += t.size() + kPoolPadding;
        suffixCount += t.size();
    }
    lengthPresent_.assign(longest + 1, false);
    pool_.assign(poolSize, 0);
    reversedPool_.assign(poolSize, 0);
    starts_.resize(count);
    lengths_.resize(count);
    std::uint32_t at = 0;
    for (std::uint32_t id = 0; id < count; ++id) {
        starts_[id] = at;
        lengths_[id] = static_cast<std::uint32_t>(texts[id].size());
        // Set here rather than in the threads below, because neighbouring vector<bool> flags share
        // storage and parallel writes to them would race.
        lengthPresent_[texts[id].size()] = true;
        at += static_cast<std::uint32_t>(texts[id].size() + kPoolPadding);
    }
    // The texts are copied into the pools, their suffixes listed and their
    // hashes taken a slice of them a thread; text id's suffixes come after
    // those of the texts before it.
    suffixes_.resize(suffixCount);
    std::vector<std::uint64_t> hashes(count);
    const unsigned parts = count < kParallelTexts ? 1u : (threads == 0 ? CoreCount() : threads);
    RunParts(parts, [&](unsigned part) {
        // Neighbouring slices share a bound, so no text is missed or done twice: 20000 texts on 3
        // threads split at 6666 and 13333.
        for (std::uint32_t id = static_cast<std::uint32_t>(std::uint64_t{count} * part / parts);
             id < static_cast<std::uint32_t>(std::uint64_t{count} * (part + 1) / parts); ++id) {
            const text::Text& t = texts[id];
            const std::uint32_t start = starts_[id];
            std::copy(t.begin(), t.end(), pool_.begin() + start);
            std::copy(t.rbegin(), t.rend(), reversedPool_.begin() + start);
            // Taking off the padding of the earlier texts leaves their character count. After a
            // two-character text, text 1 starts at 10 and its suffixes at 10 - 8 = 2.
            const std::size_t firstSuffix = start - std::size_t{id} * kPoolPadding;
            for (std::size_t c = 0; c < t.size(); ++c) suffixes_[firstSuffix + c] = start + static_cast<std::uint32_t>(c);
            hashes[id] = HashOf(t);
        }
    });
    for (std::uint32_t id = 0; id < count; ++id) {
        const std::uint64_t h = hashes[id];
        std::uint64_t slot = Spread(h) & mask_;
        while (slots_[slot].id != kEmpty) slot = (slot + 1) & mask_;
        slots_[slot] = Slot{static_cast<std::uint32_t>(h), id};
    }

    byText_ = starts_;
    byReversed_ = starts_;
    const auto sortTexts = [&](unsigned sortThreads) {
        SortPoolPositions(pool_.data(), byText_, sortThreads);
        SortPoolPositions(reversedPool_.data(), byReversed_, sortThreads);
    };
    const unsigned suffixThreads = SortThreads(suffixes_.size(), threads);
    if (suffixThreads == 1) {
        sortTexts(1);
        SortPoolPositions(pool_.data(), suffixes_, 1);
        return;
    }
    // The orders of the whole texts take a thread of their own beside the
    // suffixes' sort, which takes the others.
    RunParts(2, [&](unsigned part) {
        if (part == 1) {
            sortTexts(1);
        } else {
            // At least 1 here, which matters because 0 would ask for an automatic count.
            SortPoolPositions(pool_.data(), suffixes_, suffixThreads - 1);
        }
    });
}

// A text is added once per matching position, so over the suffixes "ANA" adds "BANANA" twice.
void TextIndex::AddOwners(const std::vector<unsigned char>& pool, const std::vector<std::uint32_t>& sorted,
                          std::string_view s, std::vector<std::uint32_t>& out) const {
    const auto [lower, upper] = StartingWith(pool, sorted, s);
    for (auto it = lower; it != upper; ++it) out.push_back(OwnerOf(*it));
}

std::uint32_t TextIndex::OwnerOf(std::uint32_t position) const {
    // The owner is the last text starting at or before the position; starts_ ascends with the ids.
    // With starts 0 and 10, position 12 gives 2 - 1 = 1.
    return static_cast<std::uint32_t>(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin() - 1);
}

void TextIndex::AddEqual(std::uint64_t hash, std::string_view s, std::vector<std::uint32_t>& out) const {
    const auto check = static_cast<std::uint32_t>(hash);
    for (std::uint64_t slot = Spread(hash) & mask_; slots_[slot].id != kEmpty; slot = (slot + 1) & mask_) {
        // The stored half of the hash only filters; the text comparison decides, so colliding
        // hashes add no wrong id.
        if (slots_[slot].hash == check && text(slots_[slot].id) == s) out.push_back(slots_[slot].id);
    }
}

void TextIndex::AddContainedIn(std::string_view a, std::vector<std::uint32_t>& out) const {
    // With no texts lengthPresent_ has one entry, so the limit is 0 and nothing is looked up.
    const std::size_t longest = std::min(a.size(), lengthPresent_.size() - 1);
    for (std::size_t start = 0; start < a.size(); ++start) {
        std::uint64_t h = 0;
        for (std::size_t length = 1; length <= longest && start + length <= a.size(); ++length) {
            h = Step(h, static_cast<unsigned char>(a[start + length - 1]));
            if (lengthPresent_[length]) AddEqual(h, a.substr(start, length), out);
        }
    }
}

void TextIndex::AddContaining(std::string_view a, std::vector<std::uint32_t>& out) const {
    // A text contains `a` exactly when one of its suffixes starts with `a`.
    AddOwners(pool_, suffixes_, a, out);
}

void TextIndex::AddStartingWith(std::string_view s, std::vector<std::uint32_t>& out) const {
    AddOwners(pool_, byText_, s, out);
}

void TextIndex::AddEndingWith(std::string_view s, std::vector<std::uint32_t>& out) const {
    std::array<char, text::kMaxLength> buffer{};
    // Up to the usual maximum length the reversal needs no allocation; longer strings take the
    // heap. Ending with "ITH" becomes starting with "HTI" in the reversed pool.
    if (s.size() > buffer.size()) {
        const std::string reversed(s.rbegin(), s.rend());
        AddOwners(reversedPool_, byReversed_, reversed, out);
        return;
    }
    std::reverse_copy(s.begin(), s.end(), buffer.begin());
    AddOwners(reversedPool_, byReversed_, std::string_view(buffer.data(), s.size()), out);
}

}  // namespace kestrum::checks
