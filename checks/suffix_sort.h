// Sorting positions of a text pool by the text that starts there, as the
// similarity index needs it for every suffix of every text. The pool holds
// texts without zero bytes, each followed by at least kPoolPadding zero
// bytes, so that the eight bytes at any position inside a text read as a
// big-endian number order suffixes by their first eight characters: most
// comparisons are one comparison of two numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum::checks {

constexpr std::size_t kPoolPadding = 8;

// Whether the text at x comes before the text at y, byte by byte as
// unsigned characters, a text before every longer one it begins.
bool PoolTextLess(const unsigned char* pool, std::uint32_t x, std::uint32_t y);

// How many threads a sort of `positions` positions runs on when asked for
// `requested` (0: one per core once the positions are many enough to pay
// for it).
unsigned SortThreads(std::size_t positions, unsigned requested);

// Sorts `positions` by PoolTextLess on SortThreads(size, threads) threads.
// Positions whose texts are equal end up side by side in no fixed order.
void SortPoolPositions(const unsigned char* pool, std::vector<std::uint32_t>& positions, unsigned threads = 0);

}  // namespace kestrum::checks
