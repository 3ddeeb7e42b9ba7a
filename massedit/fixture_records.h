// Fixture user files for the mass-change tests and the benchmark: records
// whose every byte is defined and varied, so a stray write shows in a
// byte-for-byte comparison, and that comparison.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "userbase/user_record.h"

namespace kestrum::massedit::fixture {

namespace R = userbase::UserRecord;

struct FixtureUser {
    std::string name = "Some User";
    std::uint16_t security = 10;
    std::string birthDate = "01-01-70";  // the 8 characters at 897
    std::uint8_t attributes1 = 0;
    std::uint8_t attributes2 = 0;
    std::array<std::uint8_t, 4> flags{};
};

// Bytes from a small generator: the same for the same seed.
inline std::string FillerBytes(std::size_t count, std::uint32_t seed) {
    std::string out(count, '\0');
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

inline void Put(std::string& rec, int offset, const std::string& bytes) { rec.replace(offset, bytes.size(), bytes); }
inline void PutByte(std::string& rec, int offset, std::uint8_t v) { rec[offset] = static_cast<char>(v); }
inline void PutWord(std::string& rec, int offset, std::uint16_t v) {
    PutByte(rec, offset, v & 0xFF);
    PutByte(rec, offset + 1, v >> 8);
}

// One 1016-byte record: varied filler everywhere, the fields over it.
inline std::string EncodeRecord(const FixtureUser& u, std::uint32_t seed) {
    std::string rec = FillerBytes(userbase::kRecordSize, seed);
    PutByte(rec, R::name, static_cast<std::uint8_t>(u.name.size()));
    Put(rec, R::name + 1, u.name);
    PutByte(rec, R::attributes1, u.attributes1);
    PutByte(rec, R::attributes2, u.attributes2);
    for (int i = 0; i < 4; ++i) PutByte(rec, R::flagsA + i, u.flags[static_cast<std::size_t>(i)]);
    PutWord(rec, R::security, u.security);
    PutByte(rec, R::birthDate - 1, 8);
    Put(rec, R::birthDate, u.birthDate.substr(0, 8));
    return rec;
}

// The records, then `partialTail` bytes of a record cut short.
inline std::string EncodeFile(const std::vector<FixtureUser>& users, std::size_t partialTail = 0) {
    std::string out;
    out.reserve(users.size() * userbase::kRecordSize + partialTail);
    for (std::size_t i = 0; i < users.size(); ++i) out += EncodeRecord(users[i], static_cast<std::uint32_t>(i + 1));
    out += FillerBytes(partialTail, 999);
    return out;
}

// A number's `size` bytes, low byte first, as the files keep them.
inline std::string LittleEndian(std::uint32_t v, int size = 4) {
    std::string s;
    for (int i = 0; i < size; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline long At(long record, int field) { return userbase::RecordOffset(record, field); }

// A text as its field holds it after a change: length, characters, zeros.
inline std::string TextField(const userbase::RecordField& f, const std::string& text) {
    std::string bytes = std::string(1, static_cast<char>(text.size())) + text;
    bytes.resize(static_cast<std::size_t>(f.size), '\0');
    return bytes;
}

// The file with bytes put at an offset: what a change should leave.
inline std::string WithBytes(std::string file, long offset, const std::string& bytes) {
    file.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    return file;
}

// "" when the two files are equal, else where they first differ (a whole
// file in a failure message would bury it).
inline std::string Difference(const std::string& expected, const std::string& actual) {
    if (expected.size() != actual.size()) {
        return "size " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size());
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        return "byte " + std::to_string(i) + " (record " + std::to_string(i / userbase::kRecordSize) +
               ", offset " + std::to_string(i % userbase::kRecordSize) + ") is " +
               std::to_string(static_cast<std::uint8_t>(actual[i])) + ", expected " +
               std::to_string(static_cast<std::uint8_t>(expected[i]));
    }
    return "";
}

}  // namespace kestrum::massedit::fixture
