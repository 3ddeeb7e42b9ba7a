// Whole records of USERS.BBS read a block at a time: one seek and one block
// read for a few hundred users, where reading field by field would cost a
// seek and a call per byte. A block that does not come whole (a failed
// read, a file cut short since its size was taken) is left to the caller,
// which reads those users the old way, byte by byte, so that what it does
// with the bytes a failed read gives stays exactly what it always was.
#pragma once

#include <cstdint>

#include "checks/aligned_bytes.h"
#include "lib/context.h"

namespace kestrum::checks {

// Users read per block: about a quarter megabyte, so that each block read
// goes past the file cache straight into the block.
constexpr long kBlockUsers = 256;

class RecordBlock {
public:
    // Reads users [first, first + count) from the open file; whether every
    // byte of them came without an error.
    bool Read(Kestrum& k, lib::Handle file, long first, long count);

    // The bytes of one of the users read, from its record's start.
    const std::uint8_t* Record(long user) const;

private:
    AlignedBytes bytes_;
    long first_ = 0;
};

}  // namespace kestrum::checks
