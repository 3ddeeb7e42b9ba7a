// A block of bytes that starts on a cache line, zeroed when made. The
// system copies file bytes into a buffer that does not several times more
// slowly on some machines, and the checks read whole files into these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum::checks {

class AlignedBytes {
public:
    AlignedBytes() = default;
    explicit AlignedBytes(std::size_t size) { resize(size); }

    // Bytes kept keep their values; new ones are 0.
    void resize(std::size_t size) {
        lines_.resize(size / sizeof(Line) + 1);
        size_ = size;
    }
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return lines_.front().bytes; }
    const std::uint8_t* data() const { return lines_.front().bytes; }

private:
    struct alignas(64) Line {
        std::uint8_t bytes[64];
    };
    // One line more than the bytes need, so that data() always exists.
    std::vector<Line> lines_{1};
    std::size_t size_ = 0;
};

}  // namespace kestrum::checks
