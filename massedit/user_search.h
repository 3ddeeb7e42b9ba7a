// Finding a user as the sysop types: by a part of the name or the handle,
// without regard to case (code page 437 letters folded as the index folds
// them), or by the record number. The editor's list and `kestrum user
// find` and `show` match alike. Nothing is gathered: a match is handed on
// as the user file is read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::massedit {

// A text for a message or a journal line: control characters become '?'.
std::string PrintableText(std::string_view text);

// Whether the record matches what was typed: empty matches everyone;
// digits also match the record of that number.
bool UserMatches(const std::uint8_t* record, long number, std::string_view typed);

// The record whose name is `typed` as the index compares names.
bool NamedExactly(const std::uint8_t* record, std::string_view typed);

// Each matching record from `from` on (towards the end, or towards the
// start when `backwards`), until `take` says stop; the record's bytes are
// valid during the call only.
void ScanMatches(Kestrum& k, std::string_view typed, long from, bool backwards,
                 const std::function<bool(long number, const std::uint8_t* record)>& take);

// A user named on the command line: a record number, else the one user
// whose name is the text (as the index compares names), else the one whose
// name or handle holds it. `problem` says why none was found, naming the
// users when several match.
struct FoundUser {
    std::optional<long> record;
    std::string problem;
};
FoundUser FindOneUser(Kestrum& k, std::string_view typed);

}  // namespace kestrum::massedit
