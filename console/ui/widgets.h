// The small pieces of interaction the menus and the mass-change screens are
// built from: the key click, the digit entry field, the yes/no line, the
// ON/OFF/TOGGLE selector, the flag-bit selector, the completion tune and the
// two wipes. Positions are 0-based console positions.
#pragma once

#include <optional>
#include <string>

#include "host/keys.h"
#include "lib/context.h"

namespace kestrum::console {

// TONE(10, 1400): sounded right after each key a menu or widget reads.
void KeyClick(Kestrum& k);

// Reads keys until one comes, running IdleStep before each poll when asked.
host::Key WaitKey(Kestrum& k, bool idle);

// The idle routine run before each key poll: remembers the cursor position
// (from 1) in k.rememberedRow / k.rememberedCol.
void IdleStep(Kestrum& k);

// The digit entry box at row 6 from column 7 (boxWidth cells), digits from
// column 10 up to limitColumn - 1. Gives the typed text (a leading space,
// then the digits), or nothing when cancelled with Escape.
std::optional<std::string> DigitField(Kestrum& k, int boxWidth, int limitColumn);
// The number a DigitField text stands for: no digits give 0.
long DigitFieldValue(const std::string& typed);

// Title and question on row 23; true for "Y" or "y". No click.
bool ConfirmLine(Kestrum& k, const std::string& title, const std::string& question);

enum class Switch { On = 0, Off = 1, Toggle = 2 };
// Nothing when cancelled.
std::optional<Switch> SwitchSelector(Kestrum& k, const std::string& title);

// A bit 0-7, or kAllBits for ALL; nothing when cancelled.
constexpr int kAllBits = 8;
std::optional<int> FlagBitSelector(Kestrum& k, const std::string& title, char letter);

void CompletionTune(Kestrum& k);
void WipeAllBands(Kestrum& k);
void WipeBandByBand(Kestrum& k);

}  // namespace kestrum::console
