/*
 * Loads a run of user records into one buffer and hands out pointers into it, which hold until the
 * next Read.
 */
#include "checks/record_block.h"

#include "userbase/user_record.h"

namespace kestrum::checks {

bool RecordBlock::Read(Kestrum& k, lib::Handle file, long first, long count) {
    first_ = first;
    const auto size = static_cast<std::int32_t>(count * userbase::kRecordSize);
    bytes_.resize(static_cast<std::size_t>(size));
    lib::FileError err = 0;
    k.files.FSEEK(file, static_cast<std::int32_t>(userbase::RecordOffset(first, 0)), 0, err);
    if (err != 0) return false;
    std::int32_t got = 0;
    k.files.FREAD(file, bytes_.data(), size, got, err);
    // A short read without an error also fails, since the buffer's tail would not be file data.
    return err == 0 && got == size;
}

// With first_ at 256, user 300 starts 44 records in.
const std::uint8_t* RecordBlock::Record(long user) const {
    return bytes_.data() + static_cast<std::size_t>((user - first_) * userbase::kRecordSize);
}

}  // namespace kestrum::checks
