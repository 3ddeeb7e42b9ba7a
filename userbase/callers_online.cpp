/*
 * Loads the whole of USERON.BBS into memory, closes it, and only then picks out the occupied
 * records, so the one close serves success and read failure alike. Failures come back as text in
 * the result, which then holds no callers.
 */
#include "userbase/callers_online.h"

#include <algorithm>
#include <vector>

namespace kestrum::userbase {

namespace {

constexpr int kNameOffset = 0;
constexpr int kNameLength = 35;
constexpr int kLineOffset = 72;
constexpr lib::FileError kFileNotFound = 2;
constexpr lib::FileError kPathNotFound = 3;

}  // namespace

CallersOnline ReadCallersOnline(Kestrum& k) {
    CallersOnline online;
    const std::string& name = k.ra.useronPath;
    lib::Handle h = 0;
    lib::FileError err = 0;
    k.files.FOPEN(name, 0, h, err);
    // No file, or not even its folder: nobody is on line.
    if (err == kFileNotFound || err == kPathNotFound) return online;
    if (err != 0) {
        online.problem = name + " cannot be opened (error " + std::to_string(err) + ")";
        return online;
    }
    std::int32_t size = 0;
    k.files.FSIZE(h, size, err);
    // A negative size would turn into a huge unsigned length without the max.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(size, 0)));
    std::int32_t got = 0;
    if (err == 0) k.files.FREAD(h, bytes.data(), size, got, err);
    lib::FileError ignored = 0;
    k.files.FCLOSE(h, ignored);
    // A short read is a failure even with error 0, since the rest of the buffer would look like
    // free lines.
    if (err != 0 || got != size) {
        online.problem = name + " cannot be read (error " + std::to_string(err) + ")";
        return online;
    }
    if (size % kUseronRecordSize != 0) {
        online.problem = name + " is not a whole number of " + std::to_string(kUseronRecordSize) + "-byte records";
        return online;
    }
    for (std::int32_t at = 0; at < size; at += kUseronRecordSize) {
        const std::uint8_t* record = bytes.data() + at;
        // The length byte can say up to 255; 80, for example, is cut to 35, keeping the name
        // inside bytes 1-35.
        const int length = std::min<int>(record[kNameOffset], kNameLength);
        if (length == 0) continue;
        online.callers.push_back(
            CallerOnline{record[kLineOffset], std::string(reinterpret_cast<const char*>(record + kNameOffset + 1),
                                                          static_cast<std::size_t>(length))});
    }
    return online;
}

}  // namespace kestrum::userbase
