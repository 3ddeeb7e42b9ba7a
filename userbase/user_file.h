// Reaching the fields of USERS.BBS through the byte file services. Every
// write is preceded by its own seek, and so is every read that follows a
// write: nothing relies on a position another operation left behind. Any
// checked failure enters the fatal handler.
#pragma once

#include <cstdint>
#include <string>

#include "lib/context.h"

namespace kestrum::userbase {

// Opens USERS.BBS of the user-base directory (mode 2 to edit, 0 to read)
// into k.userHandle.
void OpenUserFile(Kestrum& k, std::int16_t mode);
void CloseUserFile(Kestrum& k);
// The number of whole records in the open file.
long UserCount(Kestrum& k);

std::uint8_t ReadByte(Kestrum& k, long offset);
std::uint16_t ReadWord(Kestrum& k, long offset);
void WriteByte(Kestrum& k, long offset, std::uint8_t value);
// A 16-bit value is written as one unit: low byte, high byte, no safe point
// between them.
void WriteWord(Kestrum& k, long offset, std::uint16_t value);
// A 32-bit value, low word first, each word as one unit; no safe point
// between them either.
void WriteLong(Kestrum& k, long offset, std::uint32_t value);

// Reads the length-prefixed name (or, with silentNames on, the text at
// k.currentOffset), pads it to 24 characters, leaves it in k.scratch and,
// unless silent, prints it with a line break. The colour becomes 14, 0.
void ShowName(Kestrum& k, long silentOffset = 0);

}  // namespace kestrum::userbase
