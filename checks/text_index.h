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
    // threads: how many to sort on (0: as many as pay off on this machine).
    explicit TextIndex(const std::vector<text::Text>& texts, unsigned threads = 0);

    std::size_t size() const { return starts_.size(); }
    std::string_view text(std::uint32_t id) const {
        return {reinterpret_cast<const char*>(pool_.data()) + starts_[id], lengths_[id]};
    }

    // Adds the ids of the texts equal to some substring of `a`.
    void AddContainedIn(std::string_view a, std::vector<std::uint32_t>& out) const;
    // Adds the ids of the texts that contain `a`.
    void AddContaining(std::string_view a, std::vector<std::uint32_t>& out) const;
    // Adds the ids of the texts that start / end with `s`.
    void AddStartingWith(std::string_view s, std::vector<std::uint32_t>& out) const;
    void AddEndingWith(std::string_view s, std::vector<std::uint32_t>& out) const;

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    void AddEqual(std::uint64_t hash, std::string_view s, std::vector<std::uint32_t>& out) const;
    // The text a pool position lies in (the same in both pools).
    std::uint32_t OwnerOf(std::uint32_t position) const;
    // Adds the texts of the positions in `sorted` whose texts start with `s`.
    void AddOwners(const std::vector<unsigned char>& pool, const std::vector<std::uint32_t>& sorted,
                   std::string_view s, std::vector<std::uint32_t>& out) const;

    // All texts, each followed by zero bytes (see suffix_sort.h), and the
    // same texts reversed; where each text starts in both, and its length.
    std::vector<unsigned char> pool_;
    std::vector<unsigned char> reversedPool_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> lengths_;
    // Open addressing by the hash of the whole text: part of the hash beside
    // the id, so that most probes compare no text and touch one place.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t id = kEmpty;
    };
    std::vector<Slot> slots_;
    std::uint64_t mask_ = 0;
    // Which text lengths occur, so substrings of other lengths are not looked up.
    std::vector<bool> lengthPresent_;
    // The starts of the texts in the order of the texts, and in the order
    // of the reversed texts.
    std::vector<std::uint32_t> byText_;
    std::vector<std::uint32_t> byReversed_;
    // The start of every suffix of every text, in sorted order.
    std::vector<std::uint32_t> suffixes_;
};

}  // namespace kestrum::checks
