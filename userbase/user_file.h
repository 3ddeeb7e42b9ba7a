// Reaching the fields of USERS.BBS through the byte file services. Every
// write is preceded by its own seek, and so is every read that follows a
// write: nothing relies on a position another operation left behind. Any
// checked failure enters the fatal handler.
#pragma once

#include <cstdint>
#include <string>

#include "console/text.h"
#include "lib/context.h"

namespace kestrum::userbase {

// An open user file: USERS.BBS, or the checks' work file, read the same way.
struct UserFile {
    lib::Handle handle = 0;
};

// Opens USERS.BBS of the user-base directory (mode 2 to edit, 0 to read).
UserFile OpenUserFile(Kestrum& k, std::int16_t mode);
void CloseUserFile(Kestrum& k, UserFile& file);
// A failing close is not looked at.
void CloseUserFileUnchecked(Kestrum& k, UserFile& file);
// The number of whole records in the open file.
long UserCount(Kestrum& k, const UserFile& file);

std::uint8_t ReadByte(Kestrum& k, const UserFile& file, long offset);
std::uint16_t ReadWord(Kestrum& k, const UserFile& file, long offset);
void WriteByte(Kestrum& k, const UserFile& file, long offset, std::uint8_t value);
// A 16-bit value is written as one unit: low byte, high byte, no safe point
// between them.
void WriteWord(Kestrum& k, const UserFile& file, long offset, std::uint16_t value);
// A 32-bit value, low byte first, as one write: never half written.
void WriteLong(Kestrum& k, const UserFile& file, long offset, std::uint32_t value);

// `count` bytes at `offset` (0 past the end of the file), and `count`
// bytes written there as one write.
void ReadBytes(Kestrum& k, const UserFile& file, long offset, std::uint8_t* into, int count);
void WriteBytes(Kestrum& k, const UserFile& file, long offset, const std::uint8_t* bytes, int count);

// A user's name at `offset` as stored (at most the field's 35 characters),
// for a log line: control characters become '?'. Nothing is drawn.
std::string NameText(Kestrum& k, const UserFile& file, long offset);

// The length-prefixed text at `offset` (a user's name, or another field the
// checks read), padded to 24 characters as the name display shows it.
// Unless silentNames is on, it is printed with a line break. The colour
// becomes 14, 0 either way. The text is read as a block: no read-ahead is
// left behind it, as after a seek.
text::Text ShowName(Kestrum& k, const UserFile& file, long offset);
// ShowName for callers that only draw it: nothing is handed back, so a scan
// that shows every user's name makes no text value per user.
void DrawName(Kestrum& k, const UserFile& file, long offset);

}  // namespace kestrum::userbase
