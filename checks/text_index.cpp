#include "checks/text_index.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace kestrum::checks {

namespace {

constexpr std::uint64_t kBase = 0x100000001B3ull;

std::uint64_t Step(std::uint64_t h, unsigned char c) { return h * kBase + c + 1u; }

std::uint64_t HashOf(std::string_view s) {
    std::uint64_t h = 0;
    for (const char c : s) h = Step(h, static_cast<unsigned char>(c));
    return h;
}

std::uint64_t Spread(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// -1, 0 or 1: how `text` compares with `prefix` over the prefix's length
// (0 when the text starts with the prefix).
int ComparePrefix(std::string_view text, std::string_view prefix) {
    const std::size_t n = std::min(text.size(), prefix.size());
    const int c = std::memcmp(text.data(), prefix.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    return text.size() < prefix.size() ? -1 : 0;
}

void AddRange(const std::vector<std::uint32_t>& sorted, const std::vector<text::Text>& texts, std::string_view s,
              std::vector<std::uint32_t>& out) {
    const auto lower = std::partition_point(sorted.begin(), sorted.end(),
                                            [&](std::uint32_t id) { return ComparePrefix(texts[id], s) < 0; });
    const auto upper = std::partition_point(lower, sorted.end(),
                                            [&](std::uint32_t id) { return ComparePrefix(texts[id], s) == 0; });
    out.insert(out.end(), lower, upper);
}

}  // namespace

TextIndex::TextIndex(std::vector<text::Text> texts) : texts_(std::move(texts)) {
    const auto count = static_cast<std::uint32_t>(texts_.size());
    std::size_t capacity = 16;
    while (capacity < 2 * texts_.size()) capacity *= 2;
    table_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    std::size_t longest = 0;
    std::size_t poolSize = 0;
    for (const auto& t : texts_) {
        longest = std::max(longest, t.size());
        poolSize += t.size() + 1;
    }
    lengthPresent_.assign(longest + 1, false);
    reversed_.reserve(texts_.size());
    pool_.reserve(poolSize);
    owner_.reserve(poolSize);
    for (std::uint32_t id = 0; id < count; ++id) {
        const text::Text& t = texts_[id];
        lengthPresent_[t.size()] = true;
        const std::uint64_t h = HashOf(t);
        std::uint64_t at = Spread(h) & mask_;
        while (table_[at].id != kEmpty) at = (at + 1) & mask_;
        table_[at] = Slot{h, id};
        reversed_.emplace_back(t.rbegin(), t.rend());
        pool_.insert(pool_.end(), t.begin(), t.end());
        pool_.push_back(0);
        owner_.insert(owner_.end(), t.size() + 1, id);
    }

    byText_.resize(count);
    for (std::uint32_t id = 0; id < count; ++id) byText_[id] = id;
    byReversed_ = byText_;
    std::sort(byText_.begin(), byText_.end(), [&](std::uint32_t a, std::uint32_t b) { return texts_[a] < texts_[b]; });
    std::sort(byReversed_.begin(), byReversed_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return reversed_[a] < reversed_[b]; });

    suffixes_.reserve(poolSize - texts_.size());
    for (std::uint32_t p = 0; p < pool_.size(); ++p) {
        if (pool_[p] != 0) suffixes_.push_back(p);
    }
    const unsigned char* pool = pool_.data();
    const auto suffixLess = [pool](std::uint32_t x, std::uint32_t y) {
        const unsigned char* a = pool + x;
        const unsigned char* b = pool + y;
        while (*a != 0 && *a == *b) {
            ++a;
            ++b;
        }
        return *a < *b;
    };
    // The two halves sort side by side; the merge is linear.
    const auto middle = suffixes_.begin() + static_cast<std::ptrdiff_t>(suffixes_.size() / 2);
    if (suffixes_.size() > 100000 && std::thread::hardware_concurrency() > 1) {
        std::thread other([&] { std::sort(suffixes_.begin(), middle, suffixLess); });
        std::sort(middle, suffixes_.end(), suffixLess);
        other.join();
        std::inplace_merge(suffixes_.begin(), middle, suffixes_.end(), suffixLess);
    } else {
        std::sort(suffixes_.begin(), suffixes_.end(), suffixLess);
    }
}

void TextIndex::AddEqual(std::uint64_t hash, std::string_view s, std::vector<std::uint32_t>& out) const {
    for (std::uint64_t at = Spread(hash) & mask_; table_[at].id != kEmpty; at = (at + 1) & mask_) {
        if (table_[at].hash == hash && texts_[table_[at].id] == s) out.push_back(table_[at].id);
    }
}

void TextIndex::AddContainedIn(std::string_view a, std::vector<std::uint32_t>& out) const {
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
    const auto suffixOf = [&](std::uint32_t p) {
        const char* s = reinterpret_cast<const char*>(pool_.data()) + p;
        return std::string_view(s, std::strlen(s));
    };
    const auto lower = std::partition_point(suffixes_.begin(), suffixes_.end(),
                                            [&](std::uint32_t p) { return ComparePrefix(suffixOf(p), a) < 0; });
    const auto upper = std::partition_point(lower, suffixes_.end(),
                                            [&](std::uint32_t p) { return ComparePrefix(suffixOf(p), a) == 0; });
    for (auto it = lower; it != upper; ++it) out.push_back(owner_[*it]);
}

void TextIndex::AddStartingWith(std::string_view s, std::vector<std::uint32_t>& out) const {
    AddRange(byText_, texts_, s, out);
}

void TextIndex::AddEndingWith(std::string_view s, std::vector<std::uint32_t>& out) const {
    const std::string reversed(s.rbegin(), s.rend());
    AddRange(byReversed_, reversed_, reversed, out);
}

}  // namespace kestrum::checks
