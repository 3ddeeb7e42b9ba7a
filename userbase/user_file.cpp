#include "userbase/user_file.h"

#include "lib/fatal.h"
#include "userbase/user_record.h"

namespace kestrum::userbase {

void OpenUserFile(Kestrum& k, std::int16_t mode) {
    lib::FileError err = 0;
    k.files.FOPEN(k.ra.usersBbs(), mode, k.userHandle, err);
    lib::Check(k, err);
}

void CloseUserFile(Kestrum& k) {
    lib::FileError err = 0;
    k.files.FCLOSE(k.userHandle, err);
    k.userHandle = 0;
    lib::Check(k, err);
}

long UserCount(Kestrum& k) {
    std::int32_t size = 0;
    lib::FileError err = 0;
    k.files.FSIZE(k.userHandle, size, err);
    lib::Check(k, err);
    return size < 0 ? 0 : size / kRecordSize;
}

namespace {

void SeekTo(Kestrum& k, long offset) {
    lib::FileError err = 0;
    k.files.FSEEK(k.userHandle, static_cast<std::int32_t>(offset), 0, err);
    lib::Check(k, err);
}

std::uint8_t NextByte(Kestrum& k) {
    std::int16_t value = 0;
    lib::FileError err = 0;
    k.files.FGETCHR(k.userHandle, value, err);
    lib::Check(k, err);
    return static_cast<std::uint8_t>(value);
}

void PutByte(Kestrum& k, std::uint8_t value) {
    lib::FileError err = 0;
    k.files.FPUTCHR(k.userHandle, value, err);
    lib::Check(k, err);
}

}  // namespace

std::uint8_t ReadByte(Kestrum& k, long offset) {
    SeekTo(k, offset);
    return NextByte(k);
}

std::uint16_t ReadWord(Kestrum& k, long offset) {
    SeekTo(k, offset);
    const std::uint8_t low = NextByte(k);
    const std::uint8_t high = NextByte(k);
    return static_cast<std::uint16_t>(low + 256 * high);
}

void WriteByte(Kestrum& k, long offset, std::uint8_t value) {
    SeekTo(k, offset);
    PutByte(k, value);
}

void WriteWord(Kestrum& k, long offset, std::uint16_t value) {
    const auto high = static_cast<std::uint8_t>(value / 256);
    const auto low = static_cast<std::uint8_t>(value - 256 * high);
    SeekTo(k, offset);
    lib::FileError err = 0;
    k.files.FPUTPAIR(k.userHandle, low, high, err);
    lib::Check(k, err);
}

void WriteLong(Kestrum& k, long offset, std::uint32_t value) {
    SeekTo(k, offset);
    lib::FileError err = 0;
    for (int word = 0; word < 2 && err == 0; ++word) {
        const auto part = static_cast<std::uint16_t>(value >> (16 * word));
        k.files.FPUTPAIR(k.userHandle, static_cast<std::uint8_t>(part & 0xFF), static_cast<std::uint8_t>(part >> 8), err);
    }
    lib::Check(k, err);
}

void ShowName(Kestrum& k, long silentOffset) {
    k.con.SETCOLOR(14, 0);
    const long position = k.silentNames ? silentOffset : recordOffset(k.currentRecord, UserRecord::name);
    SeekTo(k, position);
    // The byte reads here are not examined; a read past the end gives 0.
    std::int16_t value = 0;
    lib::FileError ignored = 0;
    k.files.FGETCHR(k.userHandle, value, ignored);
    const int length = static_cast<std::uint8_t>(value);
    std::string name;
    for (int i = 0; i < length; ++i) {
        k.files.FGETCHR(k.userHandle, value, ignored);
        text::appendChar(name, static_cast<std::uint8_t>(value));
    }
    if (name.size() < 24) name.append(24 - name.size(), ' ');
    k.scratch = name;
    if (!k.silentNames) k.con.PUTLINE(name);
}

}  // namespace kestrum::userbase
