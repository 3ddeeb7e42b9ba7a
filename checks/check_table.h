// Every check, one entry each, in the order the checks menu lists them
// (and `kestrum check all` runs them): its names, its report, its fields and
// its rule. A check of another field is one more entry here and its rows in
// the check screen's design.
#pragma once

#include <iterator>
#include <optional>
#include <string_view>

#include "checks/check_definition.h"
#include "checks/exact_checks.h"
#include "checks/garbage_check.h"
#include "checks/index_check.h"
#include "checks/similarity_checks.h"
#include "checks/work_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

// ---- what `kestrum check` prints as a user's compared value ----------------

// The password's CRC is no one's to read.
inline std::optional<text::Text> NoValue(const WorkImage&, long) { return std::nullopt; }
// The copied field's text.
inline std::optional<text::Text> FieldText(const WorkImage& image, long user) {
    return image.textAt(image.fieldAt(user));
}
inline std::optional<text::Text> NameText(const WorkImage& image, long user) {
    return image.textAt(image.nameAt(user));
}
// A date's eight places, copied without their length byte.
inline std::optional<text::Text> DatePlaces(const WorkImage& image, long user) {
    const std::uint8_t* date = image.bytesAt(image.fieldAt(user), 8);
    if (date == nullptr) return text::Text();
    return text::Make(std::string_view(reinterpret_cast<const char*>(date), 8));
}

// ---- the checks ----------------------------------------------------------------

namespace R = userbase::UserRecord;

inline constexpr int kPasswordPositions[] = {0, 1, 2, 3};
inline constexpr int kBirthDatePositions[] = {0, 1, 3, 4, 6, 7};  // MM-DD-YY without its separators
inline constexpr int kBirthdayPositions[] = {0, 1, 3, 4};         // MM-DD

inline constexpr CheckedField kVoicePhoneField[] = {
    {"voice-phone", R::voicePhone, "Dupe Checking VOICE PHONE:- ", ""}};
inline constexpr CheckedField kBirthDateField[] = {
    {"birth-date", R::birthDate, "Dupe (D.O.B.) CHECKING:- ", " Dupe (D.O.B.) "}};
inline constexpr CheckedField kBirthdayField[] = {
    {"birth-date", R::birthDate, "Users Shareing The Same BIRTHDAY!:- ", " Dupe (BIRTHDAY) "}};
inline constexpr CheckedField kDataPhoneField[] = {
    {"data-phone", R::dataPhone, "Dupe Checking DATA PHONE:- ", ""}};
inline constexpr CheckedField kNameField[] = {{"name", R::name, "Dupe Checking NAMES:- ", " Similar (NAME) As "}};
inline constexpr CheckedField kHandleField[] = {
    {"handle", R::handle, "Dupe Checking HANDLES:- ", " Similar (HANDLE) As "}};
// The location's label is the longest: its status line, drawn last, covers
// the other two.
inline constexpr CheckedField kGarbageFields[] = {
    {"name", R::name, "GARBAGE Charecters In NAME CHECKING:- ", " (NAME) contains garbage charectors!", AllowedInName},
    {"handle", R::handle, "GARBAGE Charecters In HANDLE CHECKING:- ", " (HANDLE) contains garbage charectors!",
     AllowedInName},
    {"location", R::location, "GARBAGE Charecters In LOCATION CHECKING:- ",
     " (LOCATION) contains garbage charectors!", AllowedInLocation},
};
// The index check's fields, in IndexField's order: two of a file as a
// whole and three of each user. Their entry labels are the fixed part of
// each entry's words; the pointer's status line, drawn last, is the longest.
inline constexpr CheckedField kIndexCheckFields[] = {
    {"index", R::name, "USERSIDX.BBS CHECKING:- ", "USERSIDX.BBS"},
    {"name-crc", R::name, "INDEX Checking NAME CRC:- ", " NAME not in index"},
    {"handle-crc", R::handle, "INDEX Checking HANDLE CRC:- ", " HANDLE not in index"},
    {"lastread", R::name, "LASTREAD.BBS CHECKING:- ", "LASTREAD.BBS"},
    {"extension", userbase::RecordLayout::extensionRecord.offset, "USERSXI.BBS Pointer CHECKING:- ",
     " USERSXI.BBS pointer"},
};
inline constexpr CheckedField kPasswordField[] = {
    {"password", R::passwordCrc, "DUPLICATE PASSWORD CHECKING:- ", " Dupe (PASSWORD)  "}};

inline constexpr CheckDefinition kChecks[] = {
    {.name = "voice",
     .menuText = " VOICE Phone    ",
     .menuDescription = "      Look For Users That Share Same Or Similar VOICE Phone Number      ",
     .title = "Users With similar VOICE Ph. #          Report Generated ",
     .reportFile = "VOICE.DUP",
     .fields = kVoicePhoneField,
     .bytes = 16,
     .makeRule = MakeSimilarityRule,
     .valueOf = FieldText,
     .likeness = Likeness::Phones},
    {.name = "dob",
     .menuText = " Birth Date     ",
     .menuDescription = "            Look For Users That Have The EXACT SAME Birth Date          ",
     .title = "Users With Same DATE of BIRTH         Report Generated ",
     .reportFile = "DOB.DUP",
     .fields = kBirthDateField,
     .bytes = 9,  // the eight places and the byte after them
     .makeRule = MakeExactRule,
     .valueOf = DatePlaces,
     .compared = kBirthDatePositions,
     .absent = DateAbsent},
    {.name = "birthday",
     .menuText = " DOB MM/DD Only ",
     .menuDescription = "         Look For User's That Have Their Birthday On The Same Day       ",
     .title = "Users Who Have Same BIRTHDAY          Report Generated ",
     .reportFile = "BIRTH.DUP",
     .fields = kBirthdayField,
     .bytes = 9,
     .makeRule = MakeExactRule,
     .valueOf = DatePlaces,
     .compared = kBirthdayPositions,
     .absent = DateAbsent},
    {.name = "data",
     .menuText = " DATA Phone     ",
     .menuDescription = "      Look For Users That Share Same Or Similar DATA  Phone Number      ",
     .title = "Users With similar DATA Ph. #         Report Generated ",
     .reportFile = "DATA.DUP",
     .fields = kDataPhoneField,
     .bytes = 16,
     .makeRule = MakeSimilarityRule,
     .valueOf = FieldText,
     .likeness = Likeness::Phones},
    {.name = "names",
     .menuText = " Names          ",
     .menuDescription = "      Find Users With Similar Names Or Have (.) Added To Name etc       ",
     .title = "Users With similar NAMES              Report Generated ",
     .reportFile = "NAME.DUP",
     .fields = kNameField,
     .bytes = 36,  // a second copy of the name
     .makeRule = MakeSimilarityRule,
     .valueOf = NameText,
     .likeness = Likeness::Names,
     .comparesName = true},
    {.name = "handles",
     .menuText = " Handles        ",
     .menuDescription = " Look For Duplicate Or Similar HANDLES ie HELL666 and HL666 Would Match ",
     .title = "Users With similar Handles            Report Generated ",
     .reportFile = "HANDLE.DUP",
     .fields = kHandleField,
     .bytes = 36,
     .makeRule = MakeSimilarityRule,
     .valueOf = FieldText,
     .likeness = Likeness::Handles},
    {.name = "garbage",
     .menuText = " Garbage CHR's  ",
     .menuDescription = "Show Users That Have Unusual Characters/Numbers In Name/Handle/Location ",
     .title = "Those With GARBAGE CHARECTERS         Report Generated ",
     .reportFile = "GARBLE.DUP",
     .fields = kGarbageFields,
     .makeUserRule = MakeCharacterRule},
    {.name = "password",
     .menuText = " Password       ",
     .menuDescription = "              Look For User's That Have Identical PASSWORDS             ",
     .title = "Users With Same PASSWORDS             Report Generated ",
     .reportFile = "PASS.DUP",
     .fields = kPasswordField,
     .bytes = 5,  // the four bytes of the CRC and the byte after them
     .makeRule = MakeExactRule,
     .valueOf = NoValue,
     .compared = kPasswordPositions,
     .absent = PasswordAbsent},
    {.name = "index",
     .menuText = " Index Files    ",
     .menuDescription = "  Compare USERSIDX.BBS, LASTREAD.BBS And USERSXI.BBS With USERS.BBS     ",
     .title = "Index Files Out Of Step With USERS    Report Generated ",
     .reportFile = "INDEX.DUP",
     .fields = kIndexCheckFields,
     .makeUserRule = MakeIndexRule},
};
constexpr int kCheckCount = static_cast<int>(std::size(kChecks));

// The check of that name on the command line (any case), or nothing.
const CheckDefinition* CheckNamed(std::string_view name);

// A work record's copied field lies in the user record; an exact rule's
// compared positions lie in the copied field and pack into one number; a
// check of each user by itself has its rule and at most seven fields, all
// testing characters or none, one that tests characters reads each text
// whole from its record, and the last of its status lines, drawn over the
// others, is the longest.
constexpr bool SoundDefinitions() {
    for (const CheckDefinition& c : kChecks) {
        if (c.fields.empty()) return false;
        if (c.pairs()) {
            if (c.bytes <= 0 || c.offset() + c.bytes > userbase::kRecordSize || c.valueOf == nullptr) return false;
            if (c.compared.size() > 8 || (c.makeRule == MakeExactRule && (c.compared.empty() || !c.absent))) return false;
            for (const int p : c.compared) {
                if (p < 0 || p >= c.bytes) return false;
            }
            continue;
        }
        if (c.fields.size() > 7 || c.makeUserRule == nullptr) return false;  // a bit each in a byte of marks
        for (const CheckedField& f : c.fields) {
            if ((f.allowed == nullptr) == c.testsCharacters()) return false;
            if (c.testsCharacters() && f.offset + 1 + 255 > userbase::kRecordSize) return false;
            if (f.statusLabel.size() > c.fields.back().statusLabel.size()) return false;
        }
    }
    return true;
}
// Held by a test rather than a static_assert: the sanitizers' build cannot
// take a function's address as a constant.

}  // namespace kestrum::checks
