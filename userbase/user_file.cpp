#include "userbase/user_file.h"

#include <algorithm>
#include <array>
#include <string_view>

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

namespace {

// The bytes FGETCHR would give one after another from the logical position:
// what the file holds, 0 past its end. When nothing fails that is one block
// read from the cache; from a read that fails on, byte by byte as FGETCHR
// gives them (a failed byte reads as the error number).
void ReadLikeBytes(Kestrum& k, const UserFile& file, std::uint8_t* into, int count) {
    if (count == 0) return;
    std::int32_t got = 0;
    lib::FileError err = 0;
    k.files.FREAD(file.handle, into, count, got, err);
    if (err == 0) {
        std::fill(into + got, into + count, std::uint8_t{0});
        return;
    }
    for (int i = got; i < count; ++i) {
        std::int16_t value = 0;
        lib::FileError ignored = 0;
        k.files.FGETCHR(file.handle, value, ignored);
        into[i] = static_cast<std::uint8_t>(value);
    }
}

// The text as the name display shows it, kept in place: a text value holds
// at most 80 characters.
class ShownText {
public:
    // As text::AppendChar: a zero byte adds nothing, the 81st is dropped.
    void append(std::uint8_t c) {
        if (c != 0 && size_ < chars_.size()) chars_[size_++] = static_cast<char>(c);
    }
    void padTo(std::size_t width) {
        while (size_ < width) chars_[size_++] = ' ';
    }
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, text::kMaxLength> chars_;  // the first size_ are the text
    std::size_t size_ = 0;
};

ShownText ReadAndShow(Kestrum& k, const UserFile& file, long offset) {
    k.con.SETCOLOR(14, 0);
    SeekTo(k, file, offset);
    // The reads here are not examined; a read past the end gives 0.
    std::uint8_t length = 0;
    ReadLikeBytes(k, file, &length, 1);
    std::array<std::uint8_t, 255> bytes;  // the first `length` are read
    ReadLikeBytes(k, file, bytes.data(), length);
    ShownText name;
    for (int i = 0; i < length; ++i) name.append(bytes[static_cast<std::size_t>(i)]);
    name.padTo(24);
    if (!k.silentNames) k.con.PUTLINE(name.view());
    return name;
}

}  // namespace

text::Text ShowName(Kestrum& k, const UserFile& file, long offset) {
    return text::Text(ReadAndShow(k, file, offset).view());
}

void ReadBytes(Kestrum& k, const UserFile& file, long offset, std::uint8_t* into, int count) {
    SeekTo(k, file, offset);
    ReadLikeBytes(k, file, into, count);
}

void WriteBytes(Kestrum& k, const UserFile& file, long offset, const std::uint8_t* bytes, int count) {
    SeekTo(k, file, offset);
    lib::FileError err = 0;
    k.files.FWRITE(file.handle, bytes, count, err);
    lib::Check(k, err);
}

std::string NameText(Kestrum& k, const UserFile& file, long offset) {
    constexpr int kNameField = 35;
    std::uint8_t bytes[1 + kNameField];
    ReadBytes(k, file, offset, bytes, 1 + kNameField);
    const int length = std::min<int>(bytes[0], kNameField);
    std::string name;
    for (int i = 1; i <= length; ++i) name += bytes[i] < 32 || bytes[i] == 127 ? '?' : static_cast<char>(bytes[i]);
    return name;
}

void DrawName(Kestrum& k, const UserFile& file, long offset) { ReadAndShow(k, file, offset); }

}  // namespace kestrum::userbase
