/*
 * Turns 16- and 32-bit numbers into fixed-width text and back. Both NUMSTR forms share
 * RightAligned, and the three readers share ParseStrict, each adding its own range check. The two
 * directions are not inverses: RightAligned puts a blank before any non-negative number, and
 * ParseStrict refuses blanks.
 */
#include "console/numbers.h"

namespace kestrum::numbers {

namespace {

// The sign always takes one column, blank or "-", so 5 in width 6 is four pad spaces, the sign
// blank and "5".
std::string RightAligned(long long value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string body = (value < 0 ? "-" : " ") + digits;
    if (body.size() < width) body.insert(0, width - body.size(), ' ');
    return body;
}

// Checks the shape shared by both conversions: an optional leading "-",
// then digits only, at most maxChars characters, a full-width text needing
// the "-". Gives the value, or nothing.
bool ParseStrict(std::string_view t, std::size_t maxChars, long long& value) {
    if (t.empty() || t.size() > maxChars) return false;
    const bool negative = t[0] == '-';
    // This caps the digits at maxChars - 1, so v cannot overflow. A lone "-" passes with value 0.
    if (t.size() == maxChars && !negative) return false;
    long long v = 0;
    for (std::size_t i = negative ? 1 : 0; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

std::string NUMSTR(Integer value) { return RightAligned(value, 6); }
std::string NUMSTR(Long value) { return RightAligned(value, 12); }

bool IsValidInteger(std::string_view text) {
    long long v = 0;
    return ParseStrict(text, 6, v) && v >= -32767 && v <= 32767;
}

Integer STRNUM(std::string_view text) {
    long long v = 0;
    // -32768 fits the type but is refused.
    if (!ParseStrict(text, 6, v) || v < -32767 || v > 32767) return 0;
    return static_cast<Integer>(v);
}

Long STRNUMLONG(std::string_view text) {
    long long v = 0;
    if (!ParseStrict(text, 11, v)) return 0;
    const std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    const char first = text[text.size() - digits];
    if (digits == 10 && first > '2') return 0;
    if (v < -2147483647LL || v > 2147483647LL) return 0;
    return static_cast<Long>(v);
}

}  // namespace kestrum::numbers
