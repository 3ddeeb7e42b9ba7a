// The pool sort against a plain byte-by-byte sort of the same texts, on
// texts that share long beginnings (so that eight-byte keys tie) and on
// one thread and several.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "checks/suffix_sort.h"

namespace kestrum::checks {
namespace {

// Each entry of suffixes is an offset into bytes, so the two belong together.
struct Pool {
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> suffixes;
};

// Texts of a few letters behind one of a few long beginnings, each suffix
// of each text a position to sort.
Pool RandomPool(unsigned seed, int texts) {
    std::mt19937 rng(seed);
    // The last two are 12 characters long, so texts that share one agree in their whole first
    // eight-byte key and are told apart only by the comparison past it.
    const std::string beginnings[] = {"", "555-0", "SMITHSONIAN ", "(02) 9876 54"};
    Pool pool;
    for (int t = 0; t < texts; ++t) {
        std::string text = beginnings[std::uniform_int_distribution<int>(0, 3)(rng)];
        // At least one character, so no text is empty even behind the empty beginning.
        const int tail = std::uniform_int_distribution<int>(1, 12)(rng);
        for (int c = 0; c < tail; ++c) text += "AB1 -"[std::uniform_int_distribution<int>(0, 4)(rng)];
        // Runs before the text is appended, while bytes.size() is still the place where it will
        // start.
        for (std::size_t c = 0; c < text.size(); ++c) {
            pool.suffixes.push_back(static_cast<std::uint32_t>(pool.bytes.size() + c));
        }
        pool.bytes.insert(pool.bytes.end(), text.begin(), text.end());
        // Keeps an eight-byte load at the text's last character inside the vector, and gives
        // TextAt the zero it stops at.
        pool.bytes.insert(pool.bytes.end(), kPoolPadding, 0);
    }
    return pool;
}

std::string TextAt(const Pool& pool, std::uint32_t p) {
    return reinterpret_cast<const char*>(pool.bytes.data() + p);
}

// Results are compared as texts, not positions, because the sort leaves equal texts in no fixed
// order.
std::vector<std::string> TextsInOrder(const Pool& pool, const std::vector<std::uint32_t>& positions) {
    std::vector<std::string> texts;
    for (const std::uint32_t p : positions) texts.push_back(TextAt(pool, p));
    return texts;
}

TEST(SortPoolPositions, OrdersAsAPlainSortOfTheTextsOnAnyNumberOfThreads) {
    for (const unsigned seed : {1u, 2u}) {
        const Pool pool = RandomPool(seed, 3000);
        std::vector<std::string> plain = TextsInOrder(pool, pool.suffixes);
        // std::string compares its chars as unsigned: the pool's order.
        std::sort(plain.begin(), plain.end());
        // A count other than 0 bypasses the size threshold in SortThreads, so 3 and 16 divide the
        // work however small the pool is.
        for (const unsigned threads : {1u, 3u, 16u}) {
            std::vector<std::uint32_t> sorted = pool.suffixes;
            SortPoolPositions(pool.bytes.data(), sorted, threads);
            EXPECT_EQ(TextsInOrder(pool, sorted), plain) << "seed " << seed << ", " << threads << " threads";
            // Equal texts would hide one position taken twice and another lost; comparing the
            // sorted position lists shows it.
            std::vector<std::uint32_t> same = sorted;
            std::sort(same.begin(), same.end());
            std::vector<std::uint32_t> all = pool.suffixes;
            std::sort(all.begin(), all.end());
            EXPECT_EQ(same, all) << "every position once";
        }
    }
}

TEST(PoolTextLess, ComparesPastTheFirstEightBytesAndPutsABeginningFirst) {
    // SMITHSON fills its first key exactly, so its end is seen only in a second load, which lies
    // wholly in the padding.
    const std::string texts[] = {"SMITHSONIAN A", "SMITHSONIAN B", "SMITHSONIAN", "SMITHSON", "\xE9T\xE9"};
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> at;
    for (const std::string& t : texts) {
        at.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.insert(bytes.end(), kPoolPadding, 0);
    }
    const unsigned char* pool = bytes.data();
    EXPECT_TRUE(PoolTextLess(pool, at[0], at[1]));
    EXPECT_FALSE(PoolTextLess(pool, at[1], at[0]));
    EXPECT_TRUE(PoolTextLess(pool, at[2], at[0])) << "a text before the longer one it begins";
    EXPECT_TRUE(PoolTextLess(pool, at[3], at[2]));
    // A text is not less than itself, as std::sort requires of its comparison.
    EXPECT_FALSE(PoolTextLess(pool, at[2], at[2]));
    EXPECT_TRUE(PoolTextLess(pool, at[0], at[4])) << "characters above 127 come last";
}

}  // namespace
}  // namespace kestrum::checks
