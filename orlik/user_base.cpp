/*
 * Reads user records by number from a file whose size was checked once in open(), which must
 * succeed before count() and read() are of use.
 */
#include "orlik/user_base.h"

#include <array>

namespace kestrum::orlik {

UserBase::UserBase(Kestrum& k, const std::string& name) : file_(k, name) {}

bool UserBase::open() {
    if (!file_.open(0)) {
        failure_ = file_.failure();
        return false;
    }
    const long size = file_.size();
    // An empty file passes, with a count of 0.
    if (size % static_cast<long>(kUserRecordSize) != 0) {
        failure_ = file_.name() + " holds " + std::to_string(size) + " bytes: not a whole number of " +
                   std::to_string(kUserRecordSize) + "-byte user records";
        return false;
    }
    count_ = size / static_cast<long>(kUserRecordSize);
    return true;
}

// Expects an index below count(); record 2 starts at byte 2032. On failure the caller's entry is
// left unchanged.
bool UserBase::read(long index, UserEntry& user) {
    std::array<std::uint8_t, kUserRecordSize> record{};
    if (!file_.readAt(index * static_cast<long>(kUserRecordSize), record.data(), static_cast<long>(record.size()))) {
        failure_ = file_.failure();
        return false;
    }
    user = DecodeUser(record);
    return true;
}

}  // namespace kestrum::orlik
