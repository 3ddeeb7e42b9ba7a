// The program's three number types: 16-bit integers and 32-bit longs that
// wrap on overflow, and decimals with exactly five places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::numbers {

using Integer = std::int16_t;
using Long = std::int32_t;

// Wrapping arithmetic (the values are held modulo 2^16 or 2^32).
constexpr Integer Wrap16(long long v) { return static_cast<Integer>(static_cast<std::uint16_t>(v)); }
constexpr Long Wrap32(long long v) { return static_cast<Long>(static_cast<std::uint32_t>(v)); }

// Fixed point: a whole number of hundred-thousandths.
class Decimal {
public:
    static constexpr std::int64_t kScale = 100000;
    constexpr Decimal() = default;
    static constexpr Decimal fromWhole(std::int64_t v) { return Decimal(v * kScale); }
    static constexpr Decimal fromUnits(std::int64_t units) { return Decimal(units); }
    constexpr std::int64_t units() const { return units_; }
    // The whole part, fraction dropped toward zero.
    constexpr std::int64_t whole() const { return units_ / kScale; }
    friend constexpr Decimal operator+(Decimal a, Decimal b) { return Decimal(a.units_ + b.units_); }
    friend constexpr Decimal operator-(Decimal a, Decimal b) { return Decimal(a.units_ - b.units_); }
    // (a x 100000) / b, truncated toward zero; a division by zero gives 0.
    friend constexpr Decimal operator/(Decimal a, Decimal b) {
        return b.units_ == 0 ? Decimal() : Decimal(a.units_ * kScale / b.units_);
    }
    constexpr bool operator==(const Decimal&) const = default;

private:
    constexpr explicit Decimal(std::int64_t units) : units_(units) {}
    std::int64_t units_ = 0;
};

// Right-aligned decimal text: 6 characters for an integer, 12 for a long.
std::string NUMSTR(Integer value);
std::string NUMSTR(Long value);

// Whether a text is a valid integer entry: 1 to 6 characters, an optional
// leading "-" (required for 6 characters), digits, within -32767..32767.
bool IsValidInteger(std::string_view text);

// Strict conversion; 0 for anything invalid.
Integer STRNUM(std::string_view text);
Long STRNUMLONG(std::string_view text);

}  // namespace kestrum::numbers
