#include "tools/demo/user_fixture.h"

#include "tools/demo/ra_crc.h"
#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

std::uint32_t UserFixture::passwordCrc() const {
    return passwordCrcOverride ? *passwordCrcOverride : upperCrc(password);
}

UserRecordBytes encodeUser(const UserFixture& user) {
    UserRecordBytes record{};
    std::span<std::uint8_t> r(record);
    namespace O = UserOffset;

    putText(r, O::name, 35, user.name, "name");
    putText(r, O::location, 25, user.location, "location");
    putText(r, O::organisation, 50, user.organisation, "organisation");
    putText(r, O::address1, 50, user.address1, "address1");
    putText(r, O::address2, 50, user.address2, "address2");
    putText(r, O::address3, 50, user.address3, "address3");
    putText(r, O::handle, 35, user.handle, "handle");
    putText(r, O::comment, 80, user.comment, "comment");
    putU32(r, O::passwordCrc, user.passwordCrc());
    putText(r, O::dataPhone, 15, user.dataPhone, "dataPhone");
    putText(r, O::voicePhone, 15, user.voicePhone, "voicePhone");
    putText(r, O::lastTime, 5, user.lastTime, "lastTime");
    putText(r, O::lastDate, 8, user.lastDate, "lastDate");
    putU8(r, O::attributes1, user.attributes1);
    putU8(r, O::attributes2, user.attributes2);
    for (std::size_t i = 0; i < user.flags.size(); ++i) putU8(r, O::flags + i, user.flags[i]);
    putU32(r, O::credits, static_cast<std::uint32_t>(user.credits));
    putU32(r, O::pending, static_cast<std::uint32_t>(user.pending));
    putU16(r, O::messagesPosted, user.messagesPosted);
    putU16(r, O::security, user.security);
    putU32(r, O::lastRead, user.lastRead);
    putU32(r, O::calls, user.calls);
    putU32(r, O::uploads, user.uploads);
    putU32(r, O::downloads, user.downloads);
    putU32(r, O::uploadsKb, user.uploadsKb);
    putU32(r, O::downloadsKb, user.downloadsKb);
    putU32(r, O::todayKb, user.todayKb);
    putU16(r, O::elapsed, static_cast<std::uint16_t>(user.elapsed));
    putU16(r, O::screenLength, user.screenLength);
    putU8(r, O::lastPasswordChange, user.lastPasswordChange);
    putU16(r, O::group, user.group);
    // Combined message areas stay zero: no area selected.
    putText(r, O::firstDate, 8, user.firstDate, "firstDate");
    putText(r, O::birthDate, 8, user.birthDate, "birthDate");
    putText(r, O::subscriptionDate, 8, user.subscriptionDate, "subscriptionDate");
    putU8(r, O::screenWidth, user.screenWidth);
    putU8(r, O::language, user.language);
    putU8(r, O::dateFormat, user.dateFormat);
    putText(r, O::forwardTo, 35, user.forwardTo, "forwardTo");
    putU16(r, O::messageArea, user.messageArea);
    putU16(r, O::fileArea, user.fileArea);
    putU8(r, O::defaultProtocol, static_cast<std::uint8_t>(user.defaultProtocol));
    putU16(r, O::fileGroup, user.fileGroup);
    putU8(r, O::lastDobCheck, user.lastDobCheck);
    putU8(r, O::sex, user.sex);
    putU32(r, O::extensionRecord, user.extensionRecord);
    putU16(r, O::messageGroup, user.messageGroup);
    putU8(r, O::attributes3, user.attributes3);
    putText(r, O::plainPassword, 15, user.storePlainPassword ? user.password : std::string(),
            "password");

    for (const RawPatch& patch : user.rawPatches) putBytes(r, patch.offset, patch.bytes);
    return record;
}

std::vector<std::uint8_t> encodeUserFile(const std::vector<UserFixture>& users) {
    std::vector<std::uint8_t> file;
    file.reserve(users.size() * kUserRecordSize);
    for (const UserFixture& user : users) {
        const UserRecordBytes record = encodeUser(user);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

std::vector<std::uint8_t> encodeUserIndex(const std::vector<UserFixture>& users) {
    std::vector<std::uint8_t> index(users.size() * 8);
    std::span<std::uint8_t> out(index);
    for (std::size_t i = 0; i < users.size(); ++i) {
        putU32(out, i * 8, upperCrc(users[i].name));
        putU32(out, i * 8 + 4, upperCrc(users[i].handle));
    }
    return index;
}

void putRaw(UserRecordBytes& record, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    putBytes(std::span<std::uint8_t>(record), offset, bytes);
}

}  // namespace kestrum::demo
