/*
 * Encodes user fixtures into fixed-size binary records and builds the matching index. EncodeUser
 * starts from a zeroed record, writes the fields at the places the record layout gives them, and
 * lays the raw patches over the result. EncodeUserFile and EncodeUserIndex both walk their list in
 * order, so entry i in either belongs to the same user as long as both are given the same list.
 */
#include "tools/demo/user_fixture.h"

#include "tools/demo/ra_crc.h"
#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

// An override wins whenever it is set, even if it is 0; without one the CRC is derived from the
// upper-cased password.
std::uint32_t UserFixture::passwordCrc() const {
    return passwordCrcOverride ? *passwordCrcOverride : UpperCrc(password);
}

namespace {

namespace L = userbase::RecordLayout;

void Text(std::span<std::uint8_t> r, const userbase::RecordField& f, const std::string& text) {
    PutText(r, static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.places()), text, f.name);
}

// A number in the field's width, low byte first.
void Number(std::span<std::uint8_t> r, const userbase::RecordField& f, std::uint32_t value) {
    const auto at = static_cast<std::size_t>(f.offset);
    // The field's size decides how much is stored: 0x1234 in a one-byte field leaves 0x34. Sizes
    // other than 1 and 2 are written as four bytes.
    switch (f.size) {
        case 1: PutU8(r, at, static_cast<std::uint8_t>(value)); break;
        case 2: PutU16(r, at, static_cast<std::uint16_t>(value)); break;
        default: PutU32(r, at, value); break;
    }
}

}  // namespace

UserRecordBytes EncodeUser(const UserFixture& user) {
    UserRecordBytes record{};
    std::span<std::uint8_t> r(record);

    Text(r, L::name, user.name);
    Text(r, L::location, user.location);
    Text(r, L::organisation, user.organisation);
    Text(r, L::address1, user.address1);
    Text(r, L::address2, user.address2);
    Text(r, L::address3, user.address3);
    Text(r, L::handle, user.handle);
    Text(r, L::comment, user.comment);
    Number(r, L::passwordCrc, user.passwordCrc());
    Text(r, L::dataPhone, user.dataPhone);
    Text(r, L::voicePhone, user.voicePhone);
    Text(r, L::lastTime, user.lastTime);
    Text(r, L::lastDate, user.lastDate);
    Number(r, L::attributes1, user.attributes1);
    Number(r, L::attributes2, user.attributes2);
    const userbase::RecordField flags[] = {L::flagsA, L::flagsB, L::flagsC, L::flagsD};
    // Pairs flag i with the field at the same position, so user.flags must hold no more than four
    // values.
    for (std::size_t i = 0; i < user.flags.size(); ++i) Number(r, flags[i], user.flags[i]);
    // The conversion keeps the bit pattern of a negative amount, so -5 becomes 0xFFFFFFFB.
    Number(r, L::credits, static_cast<std::uint32_t>(user.credits));
    Number(r, L::pending, static_cast<std::uint32_t>(user.pending));
    Number(r, L::messagesPosted, user.messagesPosted);
    Number(r, L::security, user.security);
    Number(r, L::lastRead, user.lastRead);
    Number(r, L::calls, user.calls);
    Number(r, L::uploads, user.uploads);
    Number(r, L::downloads, user.downloads);
    Number(r, L::uploadsKb, user.uploadsKb);
    Number(r, L::downloadsKb, user.downloadsKb);
    Number(r, L::todayKb, user.todayKb);
    Number(r, L::elapsed, static_cast<std::uint16_t>(user.elapsed));
    Number(r, L::screenLength, user.screenLength);
    Number(r, L::lastPasswordChange, user.lastPasswordChange);
    Number(r, L::group, user.group);
    // Combined message areas stay zero: no area selected.
    Text(r, L::firstDate, user.firstDate);
    Text(r, L::birthDate, user.birthDate);
    Text(r, L::subscriptionDate, user.subscriptionDate);
    Number(r, L::screenWidth, user.screenWidth);
    Number(r, L::language, user.language);
    Number(r, L::dateFormat, user.dateFormat);
    Text(r, L::forwardTo, user.forwardTo);
    Number(r, L::messageArea, user.messageArea);
    Number(r, L::fileArea, user.fileArea);
    Number(r, L::defaultProtocol, static_cast<std::uint8_t>(user.defaultProtocol));
    Number(r, L::fileGroup, user.fileGroup);
    Number(r, L::lastDobCheck, user.lastDobCheck);
    Number(r, L::sex, user.sex);
    Number(r, L::extensionRecord, user.extensionRecord);
    Number(r, L::messageGroup, user.messageGroup);
    Number(r, L::attributes3, user.attributes3);
    // The CRC above is written either way; the readable password goes in only on request, and
    // otherwise the field holds an empty text.
    Text(r, L::plainPassword, user.storePlainPassword ? user.password : std::string());

    // Patches go last so that they can overwrite fields already encoded; where two overlap, the
    // later one wins.
    for (const RawPatch& patch : user.rawPatches) PutBytes(r, patch.offset, patch.bytes);
    return record;
}

std::vector<std::uint8_t> EncodeUserFile(const std::vector<UserFixture>& users) {
    std::vector<std::uint8_t> file;
    file.reserve(users.size() * kUserRecordSize);
    for (const UserFixture& user : users) {
        const UserRecordBytes record = EncodeUser(user);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

std::vector<std::uint8_t> EncodeUserIndex(const std::vector<UserFixture>& users) {
    std::vector<std::uint8_t> index(users.size() * 8);
    std::span<std::uint8_t> out(index);
    for (std::size_t i = 0; i < users.size(); ++i) {
        // Each entry is 8 bytes, name first: user 5 has the name CRC at 40 and the handle CRC at
        // 44.
        PutU32(out, i * 8, IndexCrc(users[i].name));
        PutU32(out, i * 8 + 4, IndexCrc(users[i].handle));
    }
    return index;
}

void PutRaw(UserRecordBytes& record, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    PutBytes(std::span<std::uint8_t>(record), offset, bytes);
}

}  // namespace kestrum::demo
