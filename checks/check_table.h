// What each of the eight checks of the checks menu is made of: its report
// title and file, the field copied into the work file, and the texts of its
// status line and report entries.
#pragma once

#include <iterator>
#include <string_view>

#include "userbase/user_record.h"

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

namespace R = userbase::UserRecord;

inline constexpr CheckDefinition kVoicePhoneCheck{CheckKind::VoicePhone,
    "Users With similar VOICE Ph. #          Report Generated ", "VOICE.DUP", R::voicePhone, 16,
    "Dupe Checking VOICE PHONE:- ", ""};
inline constexpr CheckDefinition kBirthDateCheck{CheckKind::BirthDate,
    "Users With Same DATE of BIRTH         Report Generated ", "DOB.DUP", R::birthDate, 9,
    "Dupe (D.O.B.) CHECKING:- ", " Dupe (D.O.B.) "};
inline constexpr CheckDefinition kBirthdayCheck{CheckKind::Birthday,
    "Users Who Have Same BIRTHDAY          Report Generated ", "BIRTH.DUP", R::birthDate, 9,
    "Users Shareing The Same BIRTHDAY!:- ", " Dupe (BIRTHDAY) "};
inline constexpr CheckDefinition kDataPhoneCheck{CheckKind::DataPhone,
    "Users With similar DATA Ph. #         Report Generated ", "DATA.DUP", R::dataPhone, 16,
    "Dupe Checking DATA PHONE:- ", ""};
inline constexpr CheckDefinition kNamesCheck{CheckKind::Names,
    "Users With similar NAMES              Report Generated ", "NAME.DUP", R::name, 36,
    "Dupe Checking NAMES:- ", " Similar (NAME) As "};
inline constexpr CheckDefinition kHandlesCheck{CheckKind::Handles,
    "Users With similar Handles            Report Generated ", "HANDLE.DUP", R::handle, 36,
    "Dupe Checking HANDLES:- ", " Similar (HANDLE) As "};
inline constexpr CheckDefinition kGarbageCheck{CheckKind::Garbage,
    "Those With GARBAGE CHARECTERS         Report Generated ", "GARBLE.DUP", 0, 0, "", ""};
inline constexpr CheckDefinition kPasswordCheck{CheckKind::Password,
    "Users With Same PASSWORDS             Report Generated ", "PASS.DUP", R::passwordCrc, 5,
    "DUPLICATE PASSWORD CHECKING:- ", " Dupe (PASSWORD)  "};

// Every check, in the order the checks menu lists them (tests and
// benchmarks walk them all).
inline constexpr CheckDefinition kChecks[] = {kVoicePhoneCheck, kBirthDateCheck, kBirthdayCheck, kDataPhoneCheck,
                                              kNamesCheck,      kHandlesCheck,   kGarbageCheck,  kPasswordCheck};
constexpr int kCheckCount = static_cast<int>(std::size(kChecks));

}  // namespace kestrum::checks
