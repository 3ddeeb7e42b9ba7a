/*
 * Encodes user fixtures into fixed-size user records and the index that goes with them. EncodeUser
 * starts from a zeroed record, writes the fields at their UserOffset places and lays the raw
 * patches over the result; EncodeUserFile joins such records in list order. EncodeUserIndex works
 * from the fixtures' names and handles, not from encoded records, so raw patches do not reach the
 * index.
 */
#include "tools/demo/user_fixture.h"

#include "tools/demo/ra_crc.h"
#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

// An override is returned as it is, even when a password is set; otherwise the CRC is taken afresh
// on each call, so a later change of password is picked up.
std::uint32_t UserFixture::passwordCrc() const {
    return passwordCrcOverride ? *passwordCrcOverride : UpperCrc(password);
}

UserRecordBytes EncodeUser(const UserFixture& user) {
    UserRecordBytes record{};
    std::span<std::uint8_t> r(record);
    namespace O = UserOffset;

    PutText(r, O::name, 35, user.name, "name");
    PutText(r, O::location, 25, user.location, "location");
    PutText(r, O::organisation, 50, user.organisation, "organisation");
    PutText(r, O::address1, 50, user.address1, "address1");
    PutText(r, O::address2, 50, user.address2, "address2");
    PutText(r, O::address3, 50, user.address3, "address3");
    PutText(r, O::handle, 35, user.handle, "handle");
    PutText(r, O::comment, 80, user.comment, "comment");
    PutU32(r, O::passwordCrc, user.passwordCrc());
    PutText(r, O::dataPhone, 15, user.dataPhone, "dataPhone");
    PutText(r, O::voicePhone, 15, user.voicePhone, "voicePhone");
    PutText(r, O::lastTime, 5, user.lastTime, "lastTime");
    PutText(r, O::lastDate, 8, user.lastDate, "lastDate");
    PutU8(r, O::attributes1, user.attributes1);
    PutU8(r, O::attributes2, user.attributes2);
    for (std::size_t i = 0; i < user.flags.size(); ++i) PutU8(r, O::flags + i, user.flags[i]);
    // The casts keep the two's complement bits of signed amounts: -2 is written as FE FF FF FF.
    PutU32(r, O::credits, static_cast<std::uint32_t>(user.credits));
    PutU32(r, O::pending, static_cast<std::uint32_t>(user.pending));
    PutU16(r, O::messagesPosted, user.messagesPosted);
    PutU16(r, O::security, user.security);
    PutU32(r, O::lastRead, user.lastRead);
    PutU32(r, O::calls, user.calls);
    PutU32(r, O::uploads, user.uploads);
    PutU32(r, O::downloads, user.downloads);
    PutU32(r, O::uploadsKb, user.uploadsKb);
    PutU32(r, O::downloadsKb, user.downloadsKb);
    PutU32(r, O::todayKb, user.todayKb);
    PutU16(r, O::elapsed, static_cast<std::uint16_t>(user.elapsed));
    PutU16(r, O::screenLength, user.screenLength);
    PutU8(r, O::lastPasswordChange, user.lastPasswordChange);
    PutU16(r, O::group, user.group);
    // Combined message areas stay zero: no area selected.
    PutText(r, O::firstDate, 8, user.firstDate, "firstDate");
    PutText(r, O::birthDate, 8, user.birthDate, "birthDate");
    PutText(r, O::subscriptionDate, 8, user.subscriptionDate, "subscriptionDate");
    PutU8(r, O::screenWidth, user.screenWidth);
    PutU8(r, O::language, user.language);
    PutU8(r, O::dateFormat, user.dateFormat);
    PutText(r, O::forwardTo, 35, user.forwardTo, "forwardTo");
    PutU16(r, O::messageArea, user.messageArea);
    PutU16(r, O::fileArea, user.fileArea);
    PutU8(r, O::defaultProtocol, static_cast<std::uint8_t>(user.defaultProtocol));
    PutU16(r, O::fileGroup, user.fileGroup);
    PutU8(r, O::lastDobCheck, user.lastDobCheck);
    PutU8(r, O::sex, user.sex);
    PutU32(r, O::extensionRecord, user.extensionRecord);
    PutU16(r, O::messageGroup, user.messageGroup);
    PutU8(r, O::attributes3, user.attributes3);
    // Without storePlainPassword an empty text goes in, so the field is all zero and the
    // password's length is not checked; with it, more than 15 characters throw.
    PutText(r, O::plainPassword, 15, user.storePlainPassword ? user.password : std::string(),
            "password");

    // Applied in list order after the fields, so where two patches overlap the later one wins.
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
        // User i owns bytes 8i to 8i + 7, the name first and the handle 4 further on. For user 2
        // that is 16 and 20.
        PutU32(out, i * 8, UpperCrc(users[i].name));
        PutU32(out, i * 8 + 4, UpperCrc(users[i].handle));
    }
    return index;
}

// Changes the record in place; bytes that would run past its end throw std::out_of_range.
void PutRaw(UserRecordBytes& record, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    PutBytes(std::span<std::uint8_t>(record), offset, bytes);
}

}  // namespace kestrum::demo
