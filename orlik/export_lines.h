// The four text exports of the user base, line by line: what each writes
// for a user, the header of the three that have one, and the file each is
// written to. Lines end in CR LF, keep the characters as stored (code page
// 437) and lose their trailing spaces.
#pragma once

#include <string>
#include <string_view>

#include "orlik/user_fields.h"

namespace kestrum::orlik {

enum class ExportKind { TypeA, TypeB, TypeC, TypeD };

struct ExportInfo {
    ExportKind kind;
    std::string_view title;     // the screen's title
    std::string_view fileName;  // in the current directory
    std::string_view contents;  // what a user's lines hold, for the screen
};

const ExportInfo& InfoOf(ExportKind kind);

// The header lines and the blank line after them; nothing for Type D.
// `source` is the user file as named, `today` MM-DD-YYYY.
std::string ExportHeader(ExportKind kind, const std::string& source, const std::string& today);

// Appends the lines of one listed user.
void AppendUserLines(ExportKind kind, const UserEntry& user, std::string& out);

}  // namespace kestrum::orlik
