#include "userbase/user_file.h"

#include "lib/fatal.h"
#include "userbase/user_record.h"

namespace kestrum::userbase {

UserFile OpenUserFile(Kestrum& k, std::int16_t mode) {
    UserFile file;
    lib::FileError err = 0;
    k.files.FOPEN(k.ra.usersBbs(), mode, file.handle, err);
    lib::Check(k, err);
    return file;
}

void CloseUserFile(Kestrum& k, UserFile& file) {
    lib::FileError err = 0;
    k.files.FCLOSE(file.handle, err);
    file.handle = 0;
    lib::Check(k, err);
}

void CloseUserFileUnchecked(Kestrum& k, UserFile& file) {
    lib::FileError ignored = 0;
    k.files.FCLOSE(file.handle, ignored);
    file.handle = 0;
}

long UserCount(Kestrum& k, const UserFile& file) {
    std::int32_t size = 0;
    lib::FileError err = 0;
    k.files.FSIZE(file.handle, size, err);
    lib::Check(k, err);
    return size < 0 ? 0 : size / kRecordSize;
}

namespace {

void SeekTo(Kestrum& k, const UserFile& file, long offset) {
    lib::FileError err = 0;
    k.files.FSEEK(file.handle, static_cast<std::int32_t>(offset), 0, err);
    lib::Check(k, err);
}

std::uint8_t NextByte(Kestrum& k, const UserFile& file) {
    std::int16_t value = 0;
    lib::FileError err = 0;
    k.files.FGETCHR(file.handle, value, err);
    lib::Check(k, err);
    return static_cast<std::uint8_t>(value);
}

void PutByte(Kestrum& k, const UserFile& file, std::uint8_t value) {
    lib::FileError err = 0;
    k.files.FPUTCHR(file.handle, value, err);
    lib::Check(k, err);
}

}  // namespace

std::uint8_t ReadByte(Kestrum& k, const UserFile& file, long offset) {
    SeekTo(k, file, offset);
    return NextByte(k, file);
}

std::uint16_t ReadWord(Kestrum& k, const UserFile& file, long offset) {
    SeekTo(k, file, offset);
    const std::uint8_t low = NextByte(k, file);
    const std::uint8_t high = NextByte(k, file);
    return static_cast<std::uint16_t>(low + 256 * high);
}

void WriteByte(Kestrum& k, const UserFile& file, long offset, std::uint8_t value) {
    SeekTo(k, file, offset);
    PutByte(k, file, value);
}

void WriteWord(Kestrum& k, const UserFile& file, long offset, std::uint16_t value) {
    const auto high = static_cast<std::uint8_t>(value / 256);
    const auto low = static_cast<std::uint8_t>(value - 256 * high);
    SeekTo(k, file, offset);
    lib::FileError err = 0;
    k.files.FPUTPAIR(file.handle, low, high, err);
    lib::Check(k, err);
}

void WriteLong(Kestrum& k, const UserFile& file, long offset, std::uint32_t value) {
    SeekTo(k, file, offset);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    lib::FileError err = 0;
    k.files.FWRITE(file.handle, bytes, 4, err);
    lib::Check(k, err);
}

text::Text ShowName(Kestrum& k, const UserFile& file, long offset) {
    k.con.SETCOLOR(14, 0);
    SeekTo(k, file, offset);
    // The byte reads here are not examined; a read past the end gives 0.
    std::int16_t value = 0;
    lib::FileError ignored = 0;
    k.files.FGETCHR(file.handle, value, ignored);
    const int length = static_cast<std::uint8_t>(value);
    text::Text name;
    for (int i = 0; i < length; ++i) {
        k.files.FGETCHR(file.handle, value, ignored);
        text::AppendChar(name, static_cast<std::uint8_t>(value));
    }
    if (name.size() < 24) name.append(24 - name.size(), ' ');
    if (!k.silentNames) k.con.PUTLINE(name);
    return name;
}

}  // namespace kestrum::userbase
