// Text values: 0 to 80 bytes, never a byte 0. Every result longer than 80
// bytes keeps its first 80. Positions count from 1, as the program uses them.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::text {

constexpr std::size_t kMaxLength = 80;

using Text = std::string;

// A text made from arbitrary bytes: zero bytes dropped, cut to 80.
Text Make(std::string_view bytes);
// a + b, cut to 80.
Text Join(std::string_view a, std::string_view b);
// Appends b to a in place, cut to 80.
void Append(Text& a, std::string_view b);
// Appends one character code; code 0 adds nothing.
void AppendChar(Text& a, int code);

Text Middle(std::string_view t, int start, int count);
Text Right(std::string_view t, int n);
Text StripLeading(std::string_view t);
Text StripTrailing(std::string_view t);
Text Upper(std::string_view t);
Text Spaces(int n);
Text Character(int code);
int Code(std::string_view t);

}  // namespace kestrum::text
