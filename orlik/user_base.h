// USERS.BBS as the companion reads it: opened read-only, refused unless it
// holds whole 1016-byte records, then read record by record.
#pragma once

#include <string>

#include "orlik/named_file.h"
#include "orlik/user_fields.h"

namespace kestrum::orlik {

class UserBase {
public:
    UserBase(Kestrum& k, const std::string& name);
    // False with failure() when it cannot be read as a user base.
    bool open();
    long count() const { return count_; }
    // Record `index` (from 0); false with failure() when it cannot be read.
    bool read(long index, UserEntry& user);
    const std::string& name() const { return file_.name(); }
    const std::string& failure() const { return failure_; }

private:
    NamedFile file_;
    long count_ = 0;
    std::string failure_;
};

}  // namespace kestrum::orlik
