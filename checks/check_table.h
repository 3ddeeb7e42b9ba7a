// What each of the eight checks of the checks menu is made of: its report
// title and file, the field copied into the work file, and the texts of its
// status line and report entries.
#pragma once

#include <string_view>

namespace kestrum::checks {

enum class CheckKind { VoicePhone, BirthDate, Birthday, DataPhone, Names, Handles, Garbage, Password };

struct CheckDefinition {
    CheckKind kind;
    std::string_view title;       // followed by the report date in the report
    std::string_view reportFile;  // in the current directory
    int offset;                   // of the copied field in the user record
    int bytes;                    // copied behind the name in each work record
    std::string_view statusLabel;
    std::string_view entryLabel;  // empty for the telephone checks (built per pair)
};

// A work record: the 36 bytes of the name, then the copied field.
constexpr int kNameBytes = 36;
constexpr int WorkRecordSize(const CheckDefinition& check) { return kNameBytes + check.bytes; }

// Indexed by the checks menu item, 0-7.
constexpr CheckDefinition kChecks[] = {
    {CheckKind::VoicePhone, "Users With similar VOICE Ph. #          Report Generated ", "VOICE.DUP", 403, 16,
     "Dupe Checking VOICE PHONE:- ", ""},
    {CheckKind::BirthDate, "Users With Same DATE of BIRTH         Report Generated ", "DOB.DUP", 897, 9,
     "Dupe (D.O.B.) CHECKING:- ", " Dupe (D.O.B.) "},
    {CheckKind::Birthday, "Users Who Have Same BIRTHDAY          Report Generated ", "BIRTH.DUP", 897, 9,
     "Users Shareing The Same BIRTHDAY!:- ", " Dupe (BIRTHDAY) "},
    {CheckKind::DataPhone, "Users With similar DATA Ph. #         Report Generated ", "DATA.DUP", 387, 16,
     "Dupe Checking DATA PHONE:- ", ""},
    {CheckKind::Names, "Users With similar NAMES              Report Generated ", "NAME.DUP", 0, 36,
     "Dupe Checking NAMES:- ", " Similar (NAME) As "},
    {CheckKind::Handles, "Users With similar Handles            Report Generated ", "HANDLE.DUP", 266, 36,
     "Dupe Checking HANDLES:- ", " Similar (HANDLE) As "},
    {CheckKind::Garbage, "Those With GARBAGE CHARECTERS         Report Generated ", "GARBLE.DUP", 0, 0, "", ""},
    {CheckKind::Password, "Users With Same PASSWORDS             Report Generated ", "PASS.DUP", 383, 5,
     "DUPLICATE PASSWORD CHECKING:- ", " Dupe (PASSWORD)  "},
};
constexpr int kCheckCount = 8;

}  // namespace kestrum::checks
