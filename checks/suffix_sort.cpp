#include "checks/suffix_sort.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "checks/parallel_parts.h"

namespace kestrum::checks {

namespace {

// Fewer positions sort faster on one thread than threads start.
constexpr std::size_t kParallelFrom = 60000;
constexpr unsigned kMostThreads = 16;
// The positions are first shared into buckets by their first two bytes;
// threads then take runs of buckets, about as many positions in each, and
// sort each bucket by itself.
constexpr int kBucketBits = 16;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
constexpr std::size_t kTakesPerThread = 8;

// The eight bytes at p as a big-endian number: one load.
std::uint64_t EightBytesAt(const unsigned char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

// A position beside the number its first eight bytes make: sorting these
// compares numbers in the array being sorted, and goes to the pool only
// for texts that agree in their first eight characters.
struct Keyed {
    std::uint64_t key;
    std::uint32_t position;
};

Keyed KeyedAt(const unsigned char* pool, std::uint32_t position) { return {EightBytesAt(pool + position), position}; }

struct KeyedLess {
    const unsigned char* pool;
    bool operator()(const Keyed& a, const Keyed& b) const {
        if (a.key != b.key) return a.key < b.key;
        // Equal eight bytes that hold the end of the text: equal texts.
        if ((a.key & 0xFF) == 0) return false;
        return PoolTextLess(pool, a.position + 8, b.position + 8);
    }
};

std::size_t BucketOf(std::uint64_t key) { return static_cast<std::size_t>(key >> (64 - kBucketBits)); }

// From this many positions on, a bucket is sorted by its keys' other six
// bytes a byte at a time (stable, least significant first) rather than by
// comparisons; only runs of equal keys whose texts go on are compared.
constexpr std::size_t kRadixFrom = 512;

void SortBucket(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last, std::vector<Keyed>& scratch,
                const KeyedLess& less) {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < kRadixFrom) {
        std::sort(first, last, less);
        return;
    }
    scratch.resize(n);
    Keyed* from = &*first;
    Keyed* to = scratch.data();
    // The bucket's keys share their first two bytes: bytes 0 to 5 remain,
    // their counts all taken in one look at the keys.
    constexpr int kDigits = (64 - kBucketBits) / 8;
    std::size_t count[kDigits][257] = {};
    for (std::size_t i = 0; i < n; ++i) {
        for (int d = 0; d < kDigits; ++d) ++count[d][((from[i].key >> (8 * d)) & 0xFF) + 1];
    }
    for (int d = 0; d < kDigits; ++d) {
        std::size_t* c = count[d];
        if (std::any_of(c + 1, c + 257, [&](std::size_t k) { return k == n; })) continue;
        for (int v = 0; v < 256; ++v) c[v + 1] += c[v];
        for (std::size_t i = 0; i < n; ++i) to[c[(from[i].key >> (8 * d)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != &*first) std::copy(from, from + n, first);
    // Equal keys of texts longer than eight bytes: compared past them.
    for (auto run = first; run != last;) {
        auto end = run + 1;
        while (end != last && end->key == run->key) ++end;
        if (end - run > 1 && (run->key & 0xFF) != 0) std::sort(run, end, less);
        run = end;
    }
}

}  // namespace

bool PoolTextLess(const unsigned char* pool, std::uint32_t x, std::uint32_t y) {
    const unsigned char* a = pool + x;
    const unsigned char* b = pool + y;
    for (;;) {
        const std::uint64_t ka = EightBytesAt(a);
        const std::uint64_t kb = EightBytesAt(b);
        if (ka != kb) return ka < kb;
        // Equal eight bytes that hold the end of the text: equal texts.
        if ((ka & 0xFF) == 0) return false;
        a += 8;
        b += 8;
    }
}

unsigned SortThreads(std::size_t positions, unsigned requested) {
    if (requested == 0) requested = positions < kParallelFrom ? 1 : CoreCount();
    return std::min(requested, kMostThreads);
}

void SortPoolPositions(const unsigned char* pool, std::vector<std::uint32_t>& positions, unsigned threads) {
    const std::size_t n = positions.size();
    if (n < 2) return;
    threads = SortThreads(n, threads);
    // The positions in bucket order, and where each bucket starts.
    std::vector<std::uint32_t> start(kBuckets + 1, 0);
    for (const std::uint32_t p : positions) ++start[BucketOf(EightBytesAt(pool + p)) + 1];
    for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
    std::vector<std::uint32_t> bucketed(n);
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (const std::uint32_t p : positions) bucketed[next[BucketOf(EightBytesAt(pool + p))]++] = p;
    }
    // The first bucket of each run.
    std::vector<std::size_t> runs{0};
    const std::size_t perRun = n / (threads * kTakesPerThread) + 1;
    for (std::size_t b = 1; b < kBuckets; ++b) {
        if (start[b] - start[runs.back()] >= perRun) runs.push_back(b);
    }
    runs.push_back(kBuckets);
    // Each run is sorted beside its keys, in a buffer of the thread's own.
    const KeyedLess less{pool};
    std::atomic<std::size_t> nextRun{0};
    RunParts(threads, [&](unsigned) {
        std::vector<Keyed> keyed;
        std::vector<Keyed> scratch;
        for (std::size_t r = nextRun++; r + 1 < runs.size(); r = nextRun++) {
            const std::size_t from = start[runs[r]];
            keyed.resize(start[runs[r + 1]] - from);
            for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i] = KeyedAt(pool, bucketed[from + i]);
            for (std::size_t b = runs[r]; b < runs[r + 1]; ++b) {
                if (start[b + 1] - start[b] > 1) {
                    SortBucket(keyed.begin() + static_cast<std::ptrdiff_t>(start[b] - from),
                               keyed.begin() + static_cast<std::ptrdiff_t>(start[b + 1] - from), scratch, less);
                }
            }
            for (std::size_t i = 0; i < keyed.size(); ++i) positions[from + i] = keyed[i].position;
        }
    });
}

}  // namespace kestrum::checks
