// The keys the program names, as the PC keyboard gives them: a character
// code, or a scan code with `extended` set. Every comparison of a key reads
// one of these names, never a bare number.
#pragma once

#include "host/backend.h"

namespace kestrum::host::keys {

constexpr Key Backspace{8, false};
constexpr Key Tab{9, false};
constexpr Key Enter{13, false};
constexpr Key Escape{27, false};
constexpr Key Space{32, false};

constexpr Key F1{59, true};
constexpr Key F10{68, true};
constexpr Key Home{71, true};
constexpr Key Up{72, true};
constexpr Key PageUp{73, true};
constexpr Key Left{75, true};
constexpr Key Right{77, true};
constexpr Key End{79, true};
constexpr Key Down{80, true};
constexpr Key PageDown{81, true};
constexpr Key Insert{82, true};
constexpr Key Delete{83, true};

// The function keys F1..F10 have consecutive scan codes.
constexpr Key FunctionKey(int n) { return Key{static_cast<std::uint8_t>(F1.code + n - 1), true}; }

// Enter and Escape are told apart by their code alone, whatever the side
// flag says, as the menus and widgets always have.
constexpr bool IsCode(Key key, Key named) { return key.code == named.code; }

// A letter answer (Y, N) in either case, whatever the side flag says.
constexpr bool IsLetter(Key key, char upper) { return key.code == upper || key.code == upper - 'A' + 'a'; }

}  // namespace kestrum::host::keys
