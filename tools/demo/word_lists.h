// The built-in words the generator draws realistic users from.
#pragma once

#include <span>
#include <string_view>

namespace kestrum::demo {

std::span<const std::string_view> maleFirstNames();
std::span<const std::string_view> femaleFirstNames();
std::span<const std::string_view> lastNames();
std::span<const std::string_view> handleWords();   // "DarkLord", "Phantom", ...
std::span<const std::string_view> places();        // "Brisbane, QLD", ...
std::span<const std::string_view> passwordWords();
std::span<const std::string_view> organisations();
std::span<const std::string_view> streets();

}  // namespace kestrum::demo
