/*
 * Builds one table at compile time that ties each value of a user record to its name, label,
 * stored bytes and permitted range, and turns typed text into those bytes and back. Callers look a
 * field up with FindFormField, show it with ShownValue and change it with SetValue. SetValue goes
 * through EncodeValue first, so a refused value is known before the record is touched. Plain
 * values replace all bytes of their field, while switches and flags share bytes with their
 * neighbours and are set and compared through a mask. The functions keep no state of their own:
 * the record is the caller's buffer.
 */
#include "massedit/user_form_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "massedit/criterion.h"
#include "userbase/field_table.h"

namespace kestrum::massedit {

namespace {

namespace L = userbase::RecordLayout;

// The address of f is kept, not a copy. The table is constexpr, so f has to be an object with
// static storage, as the layout's constants are. Range and mask stay zero, since texts are limited
// by their places instead.
constexpr FormField Text(std::string_view name, std::string_view label, const userbase::RecordField& f) {
    return {FormKind::Text, name, label, &f};
}
constexpr FormField Date(std::string_view name, std::string_view label, const userbase::RecordField& f) {
    return {FormKind::Date, name, label, &f};
}
// The range a field of its width holds, unless a narrower one is given.
constexpr FormField Number(std::string_view name, std::string_view label, const userbase::RecordField& f) {
    // For a signed field of 2 bytes span is 65535, so the range is -(32767) - 1 = -32768 to 32767;
    // unsigned, the same width gives 0 to 65535. Four bytes are handled apart because the shift
    // would need a long wider than 32 bits; a field wider than that is held to the 32-bit range.
    const bool isSigned = f.encoding == userbase::Encoding::Signed;
    const long span = f.size >= 4 ? 0xFFFFFFFFL : (1L << (8 * f.size)) - 1;
    return {FormKind::Number, name, label, &f, isSigned ? -(span / 2) - 1 : 0, isSigned ? span / 2 : span};
}
// For fields whose bytes could hold more than makes sense: a date format is taken from 1 to 4
// whatever its width. Both ends are included.
constexpr FormField Number(std::string_view name, std::string_view label, const userbase::RecordField& f,
                           long smallest, long largest) {
    return {FormKind::Number, name, label, &f, smallest, largest};
}

// The 16 switches as the field table names them, its labels trimmed.
constexpr std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Two characters for each flag, in the order of kFlagRows and of the bits within each byte. The
// index of a name therefore also gives its byte and its bit, and the order must not be changed on
// one side alone.
constexpr std::string_view kFlagNames = "A1A2A3A4A5A6A7A8B1B2B3B4B5B6B7B8C1C2C3C4C5C6C7C8D1D2D3D4D5D6D7D8";
constexpr const userbase::RecordField* kFlagRows[] = {&L::flagsA, &L::flagsB, &L::flagsC, &L::flagsD};

// Texts, dates and numbers in the form's order; the switches and the
// flags after them.
constexpr FormField kValues[] = {
    Text("name", "Name", L::name),
    Text("handle", "Handle", L::handle),
    Text("location", "Location", L::location),
    Text("organisation", "Organisation", L::organisation),
    Text("address1", "Address 1", L::address1),
    Text("address2", "Address 2", L::address2),
    Text("address3", "Address 3", L::address3),
    Text("forward-to", "Forward to", L::forwardTo),
    Text("comment", "Comment", L::comment),
    Text("data-phone", "Data phone", L::dataPhone),
    Text("voice-phone", "Voice phone", L::voicePhone),
    Date("lastcall", "Last call", L::lastDate),
    {FormKind::Time, "last-time", "at", &L::lastTime},
    Date("first-call", "First call", L::firstDate),
    Date("birth-date", "Birth date", L::birthDate),
    Date("subscription-date", "Subscription", L::subscriptionDate),
    Number("security", "Security", L::security),
    Number("credits", "Credits", L::credits),
    Number("pending", "Pending", L::pending),
    Number("calls", "Calls", L::calls),
    Number("uploads", "Uploads", L::uploads),
    Number("downloads", "Downloads", L::downloads),
    Number("uploads-kb", "Uploads kB", L::uploadsKb),
    Number("downloads-kb", "Downloads kB", L::downloadsKb),
    Number("today-kb", "Today kB", L::todayKb),
    Number("messages-posted", "Messages", L::messagesPosted),
    Number("last-read", "Last read", L::lastRead),
    Number("elapsed", "Elapsed", L::elapsed),
    Number("screen-length", "Scn length", L::screenLength),
    Number("screen-width", "Scn width", L::screenWidth),
    Number("group", "Group", L::group),
    Number("language", "Language", L::language),
    Number("date-format", "Date format", L::dateFormat, 1, 4),
    Number("last-dob-check", "DOB check", L::lastDobCheck),
    Number("last-password-change", "Pwd change", L::lastPasswordChange),
    Number("sex", "Sex", L::sex, 0, 2),
    Number("message-area", "Msg area", L::messageArea),
    Number("file-area", "File area", L::fileArea),
    Number("message-group", "Msg group", L::messageGroup),
    Number("file-group", "File group", L::fileGroup),
};

constexpr std::size_t kValueCount = std::size(kValues);
constexpr std::size_t kSwitchCount = 16;
constexpr std::size_t kFlagCount = 32;

// Runs at compile time. A switch too many in the field table would write past the array, which a
// constant expression may not do, so the build stops. One too few shifts the flags down and leaves
// an empty Text entry at the end, which the assertion below catches.
constexpr auto kAll = [] {
    std::array<FormField, kValueCount + kSwitchCount + kFlagCount> all{};
    std::size_t n = 0;
    for (const FormField& f : kValues) all[n++] = f;
    for (const userbase::EditableField& e : userbase::kEditableFields) {
        if (e.kind != userbase::EditKind::Switch) continue;
        // A switch is matched to its byte by offset; whatever does not lie in attributes1 is taken
        // to lie in attributes2. A switch in some third byte would need a case here.
        const userbase::RecordField* byte = e.sw.offset == L::attributes1.offset ? &L::attributes1 : &L::attributes2;
        all[n++] = {FormKind::Switch, e.name, Trimmed(e.text), byte, 0, 1, e.sw.mask};
    }
    for (std::size_t i = 0; i < kFlagCount; ++i) {
        const std::string_view name = kFlagNames.substr(2 * i, 2);
        // For i = 10 the name is the two characters at 20, "B3", the byte is kFlagRows[1], flagsB,
        // and the bit is kBitMasks[2].
        all[n++] = {FormKind::Flag, name, name, kFlagRows[i / 8], 0, 1, userbase::kBitMasks[i % 8]};
    }
    return all;
}();
static_assert(kAll.back().kind == FormKind::Flag && kAll[kValueCount + kSwitchCount - 1].kind == FormKind::Switch,
              "every switch of the field table, then the 32 flags");

// Folds the letters a-z and leaves other bytes alone, whatever the locale; the table's names need
// no more.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(x) == Upper(y);
           });
}

// Gives 0 for an empty text and does not check for overflow. The callers pass slices of exactly
// two characters, so the result stays within 0 to 99.
std::optional<int> Digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The text as its field stores it: the length byte, the characters, zero
// bytes to the field's end.
Encoded TextBytes(const FormField& f, std::string_view text) {
    // The text must already be known to fit in size() - 1 bytes, because the copy below does not
    // check. "Oslo" in a field of 26 bytes becomes 4, the four letters and 21 zero bytes.
    Encoded bytes(static_cast<std::size_t>(f.size()), 0);
    bytes[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

std::variant<Encoded, std::string> EncodeText(const FormField& f, std::string_view typed) {
    if (static_cast<int>(typed.size()) > f.field->places()) {
        return "too long, at most " + std::to_string(f.field->places());
    }
    for (char c : typed) {
        // Where char is signed, a code page 437 letter from 128 up would be negative and count as
        // below 32. The cast keeps such letters acceptable.
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 32 || b == 127) return std::string("a control character");
    }
    return TextBytes(f, typed);
}

std::variant<Encoded, std::string> EncodeDate(const FormField& f, std::string_view typed, const host::Date& today) {
    // An empty date is a value of its own, stored as all zero bytes. EncodeTime has no such case
    // and refuses an empty text.
    if (typed.empty()) return TextBytes(f, "");
    // The shape is checked before any slice is taken, as substr throws when its start lies past
    // the end. "1-1-90" fails here and gets the expected shape as its answer.
    const bool shaped = typed.size() == 8 && typed[2] == '-' && typed[5] == '-';
    const auto month = shaped ? Digits(typed.substr(0, 2)) : std::nullopt;
    const auto day = shaped ? Digits(typed.substr(3, 2)) : std::nullopt;
    const auto year = shaped ? Digits(typed.substr(6, 2)) : std::nullopt;
    if (!month || !day || !year) return std::string("MM-DD-YY");
    // With today in 2026, 00 to 26 become 2000 to 2026 and 27 to 99 become 1927 to 1999. The
    // century serves the leap-year test alone; the two digits are stored as typed.
    const int century = *year <= today.year % 100 ? today.year - today.year % 100 : today.year - today.year % 100 - 100;
    // The month is checked before DaysIn is called, so DaysIn gets a month from 1 to 12.
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysIn(*month, century + *year)) {
        return std::string("no such date");
    }
    return TextBytes(f, typed);
}

std::variant<Encoded, std::string> EncodeTime(const FormField& f, std::string_view typed) {
    const bool shaped = typed.size() == 5 && typed[2] == ':';
    const auto hour = shaped ? Digits(typed.substr(0, 2)) : std::nullopt;
    const auto minute = shaped ? Digits(typed.substr(3, 2)) : std::nullopt;
    if (!hour || !minute) return std::string("HH:MM");
    if (*hour > 23 || *minute > 59) return std::string("no such time");
    return TextBytes(f, typed);
}

std::variant<Encoded, std::string> EncodeNumber(const FormField& f, std::string_view typed) {
    long long value = 0;
    const char* end = typed.data() + typed.size();
    // Parsing goes into a long long, so values just beyond 32 bits are still read and can be
    // compared with the range. from_chars takes a leading minus, but no plus sign and no spaces.
    const auto [at, err] = std::from_chars(typed.data(), end, value);
    const std::string range = std::to_string(f.smallest) + " to " + std::to_string(f.largest);
    // Text left over after the digits, as in "12a", is not a number. Digits too many for a long
    // long are all consumed, so they pass this line and get the plain range below.
    if (typed.empty() || err == std::errc::invalid_argument || at != end) return "a number, " + range;
    if (err == std::errc::result_out_of_range || value < f.smallest || value > f.largest) return range;
    Encoded bytes(static_cast<std::size_t>(f.size()));
    // Lowest byte first. A negative value shifts in ones, so -1 fills each byte with FF and -32768
    // in two bytes becomes 00 80.
    for (int i = 0; i < f.size(); ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

}  // namespace

int FormField::width() const {
    switch (kind) {
        case FormKind::Text:
        case FormKind::Date:
        case FormKind::Time: return field->places();
        // Both ends are measured because the minus sign takes a place: -2147483648 needs 11,
        // 2147483647 only 10.
        case FormKind::Number: return static_cast<int>(std::max(std::to_string(smallest).size(),
                                                                 std::to_string(largest).size()));
        case FormKind::Switch:
        case FormKind::Flag: return 1;
    }
    return 1;
}

std::span<const FormField> FormFields() { return kAll; }

// The pointer leads into the static table, so it stays valid and must not be freed. It is null for
// an unknown name, which callers have to check before using it.
const FormField* FindFormField(std::string_view name) {
    for (const FormField& f : kAll) {
        if (SameName(f.name, name)) return &f;
    }
    return nullptr;
}

std::string FormFieldName(const FormField& f) { return std::string(f.name); }

bool BitOn(const std::uint8_t* record, const FormField& f) { return (record[f.offset()] & f.mask) != 0; }

std::string ShownValue(const std::uint8_t* record, const FormField& f) {
    switch (f.kind) {
        case FormKind::Text:
        case FormKind::Date:
        case FormKind::Time: return std::string(userbase::TextOf(record, *f.field));
        case FormKind::Number: return std::to_string(userbase::NumberOf(record, *f.field));
        case FormKind::Switch:
        case FormKind::Flag: return BitOn(record, f) ? "on" : "off";
    }
    return "";
}

// Dispatches by kind. Just the date looks at `today`.
std::variant<Encoded, std::string> EncodeValue(const FormField& f, std::string_view typed, const host::Date& today) {
    switch (f.kind) {
        case FormKind::Text: return EncodeText(f, typed);
        case FormKind::Date: return EncodeDate(f, typed, today);
        case FormKind::Time: return EncodeTime(f, typed);
        case FormKind::Number: return EncodeNumber(f, typed);
        case FormKind::Switch:
        case FormKind::Flag: break;
    }
    // For a switch or a flag the single byte says on or off; it is not the byte to store. Copying
    // it over the record would wipe the seven neighbouring bits, so it has to go through SetBit.
    if (SameName(typed, "on") || typed == "1") return Encoded{1};
    if (SameName(typed, "off") || typed == "0") return Encoded{0};
    return std::string("on or off");
}

// Touches the masked bit and keeps the rest of the byte, and setting a bit that is already set
// changes nothing.
void SetBit(std::uint8_t* record, const FormField& f, bool on) {
    std::uint8_t& byte = record[f.offset()];
    byte = static_cast<std::uint8_t>(on ? byte | f.mask : byte & ~f.mask);
}

bool SetValue(std::uint8_t* record, const FormField& f, std::string_view typed, const host::Date& today,
              std::string& why) {
    // Encoding comes before any write, which is what leaves the record whole on a refusal. `why`
    // is left as it was on success.
    const auto encoded = EncodeValue(f, typed, today);
    if (const auto* word = std::get_if<std::string>(&encoded)) {
        why = *word;
        return false;
    }
    const Encoded& bytes = std::get<Encoded>(encoded);
    // A text typed as it stands keeps its bytes, the places after it too.
    const bool isText = f.kind == FormKind::Text || f.kind == FormKind::Date || f.kind == FormKind::Time;
    // TextBytes would zero the places after the text. Where they held something else, FieldChanged
    // would then report a change although the shown value is the same.
    if (isText && userbase::TextOf(record, *f.field) == typed) return true;
    if (f.kind == FormKind::Switch || f.kind == FormKind::Flag) {
        SetBit(record, f, bytes[0] != 0);
    } else {
        std::copy(bytes.begin(), bytes.end(), record + f.offset());
    }
    return true;
}

// Eight switches or flags share one byte, so comparing whole bytes would report a change for all
// of them when one was flipped. Other kinds compare raw bytes, so texts that look alike still
// differ if the bytes after them do.
bool FieldChanged(const std::uint8_t* before, const std::uint8_t* after, const FormField& f) {
    if (f.kind == FormKind::Switch || f.kind == FormKind::Flag) return BitOn(before, f) != BitOn(after, f);
    return !std::equal(before + f.offset(), before + f.offset() + f.size(), after + f.offset());
}

}  // namespace kestrum::massedit
