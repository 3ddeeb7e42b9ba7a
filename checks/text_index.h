// An index over a set of distinct, non-empty texts that answers the
// containment questions of the similarity checks without a pair loop:
// which texts occur inside a given text, which contain it, which start or
// end with it. Answers are candidates: every text that truly satisfies the
// question is given, and the caller applies the exact rule to each.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace kestrum::checks {

class TextIndex {
public:
    explicit TextIndex(std::vector<text::Text> texts);

    std::size_t size() const { return texts_.size(); }
    const text::Text& text(std::uint32_t id) const { return texts_[id]; }

    // Adds the ids of the texts equal to some substring of `a`.
    void AddContainedIn(std::string_view a, std::vector<std::uint32_t>& out) const;
    // Adds the ids of the texts that contain `a`.
    void AddContaining(std::string_view a, std::vector<std::uint32_t>& out) const;
    // Adds the ids of the texts that start / end with `s`.
    void AddStartingWith(std::string_view s, std::vector<std::uint32_t>& out) const;
    void AddEndingWith(std::string_view s, std::vector<std::uint32_t>& out) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t id = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    void AddEqual(std::uint64_t hash, std::string_view s, std::vector<std::uint32_t>& out) const;

    std::vector<text::Text> texts_;
    std::vector<text::Text> reversed_;
    // Open addressing by the hash of the whole text.
    std::vector<Slot> table_;
    std::uint64_t mask_ = 0;
    // Which text lengths occur, so substrings of other lengths are not looked up.
    std::vector<bool> lengthPresent_;
    // Ids in the order of their texts, and of their reversed texts.
    std::vector<std::uint32_t> byText_;
    std::vector<std::uint32_t> byReversed_;
    // All texts, each followed by a zero byte, and the start of every suffix
    // in sorted order, with the text each position belongs to.
    std::vector<unsigned char> pool_;
    std::vector<std::uint32_t> suffixes_;
    std::vector<std::uint32_t> owner_;
};

}  // namespace kestrum::checks
