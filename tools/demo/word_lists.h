// The built-in words the generator draws realistic users from.
#pragma once

#include <span>
#include <string_view>

namespace kestrum::demo {

std::span<const std::string_view> MaleFirstNames();
std::span<const std::string_view> FemaleFirstNames();
std::span<const std::string_view> LastNames();
std::span<const std::string_view> HandleWords();   // "DarkLord", "Phantom", ...
std::span<const std::string_view> Places();        // "Brisbane, QLD", ...
std::span<const std::string_view> PasswordWords();
std::span<const std::string_view> Organisations();
std::span<const std::string_view> Streets();

}  // namespace kestrum::demo
