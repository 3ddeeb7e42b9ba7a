/*
 * Builds and slices the program's texts. Make, Join, Append and AppendChar enforce the 80-byte
 * limit as they add bytes; the slicing functions only copy part of their input, so they stay
 * within the limit when the input does.
 */
#include "console/text.h"

#include <algorithm>

namespace kestrum::text {

Text Make(std::string_view bytes) {
    Text out;
    for (char c : bytes) {
        if (out.size() == kMaxLength) break;
        // A dropped zero byte does not use up any of the 80.
        if (c != '\0') out.push_back(c);
    }
    return out;
}

Text Join(std::string_view a, std::string_view b) {
    Text out = Make(a);
    Append(out, b);
    return out;
}

void Append(Text& a, std::string_view b) {
    for (char c : b) {
        if (a.size() >= kMaxLength) return;
        if (c != '\0') a.push_back(c);
    }
}

void AppendChar(Text& a, int code) {
    if (code == 0 || a.size() >= kMaxLength) return;
    a.push_back(static_cast<char>(code & 0xFF));
}

Text Middle(std::string_view t, int start, int count) {
    if (start < 1) start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    // substr throws for a position beyond the end, so a start past the text returns empty first.
    if (from >= t.size() || count == 0) return {};
    // A negative count means the rest of the text: "HELLO" from 2 gives "ELLO".
    if (count < 0) return Text(t.substr(from));
    return Text(t.substr(from, static_cast<std::size_t>(count)));
}

Text Right(std::string_view t, int n) {
    if (n == 0) return {};
    if (n < 0 || static_cast<std::size_t>(n) >= t.size()) return Text(t);
    return Text(t.substr(t.size() - static_cast<std::size_t>(n)));
}

Text StripLeading(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return Text(t.substr(i));
}

Text StripTrailing(std::string_view t) {
    std::size_t n = t.size();
    while (n > 0 && t[n - 1] == ' ') --n;
    return Text(t.substr(0, n));
}

Text Upper(std::string_view t) {
    Text out(t);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

Text Spaces(int n) {
    // A negative count gives the full 80 spaces, not none.
    if (n < 0 || n > static_cast<int>(kMaxLength)) return Text(kMaxLength, ' ');
    return Text(static_cast<std::size_t>(n), ' ');
}

Text Character(int code) {
    // Masking comes before the zero test, so 256 gives an empty text and 322 gives "B".
    code &= 0xFF;
    if (code == 0) return {};
    return Text(1, static_cast<char>(code));
}

int Code(std::string_view t) {
    // Through unsigned char, byte 0xFF reads as 255 even where char is signed.
    return t.empty() ? 0 : static_cast<unsigned char>(t[0]);
}

}  // namespace kestrum::text
