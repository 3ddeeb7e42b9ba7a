// The index check: USERSIDX.BBS, LASTREAD.BBS and USERSXI.BBS beside
// USERS.BBS, each kept in step with it by record number. It reports an
// index of the wrong size or none, an index entry whose name or handle CRC
// is not the record's, a LASTREAD.BBS of the wrong size, and an extension
// pointer past the end of USERSXI.BBS or shared by two users. The files
// are only read, with plain host reads, a block at a time.
#pragma once

#include <memory>

#include "checks/check_definition.h"
#include "checks/user_rule.h"
#include "lib/context.h"

namespace kestrum::checks {

// The check's fields, in the order of its table entry.
enum IndexField { kIndexFile, kIndexName, kIndexHandle, kLastReadFile, kExtension, kIndexFields };

std::unique_ptr<UserRule> MakeIndexRule(Kestrum& k, const CheckDefinition& check, long users);

}  // namespace kestrum::checks
