/*
 * Decides which user records match a typed text and walks the user file to find them. UserMatches
 * is the test for one record, and ScanMatches applies it record by record and hands matches to a
 * callback. FindOneUser builds on that scan to settle on a single record, or to explain in words
 * why it cannot. Digits are tried as a record number as well as text, and names are compared after
 * the same folding as the index uses.
 */
#include "massedit/user_search.h"

#include <array>
#include <vector>

#include "userbase/user_file.h"
#include "userbase/user_index.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace L = userbase::RecordLayout;

// Upper-cased as the index does, spaces kept: a part of a name may end in one.
std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(userbase::IndexUpper(static_cast<std::uint8_t>(c), userbase::IndexCasing::Cp437));
    return out;
}

// Nine digits at most, so that the value fits a long of 32 bits: 999999999 is below 2147483647.
// Anything longer, signed or empty is not a record number and is treated as text.
std::optional<long> Number(std::string_view typed) {
    if (typed.empty() || typed.size() > 9) return std::nullopt;
    long n = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast keeps bytes from 128 up, which would be negative in a signed char, from being
        // replaced.
        if (static_cast<std::uint8_t>(c) < 32 || c == 127) c = '?';
    }
    return out;
}

bool UserMatches(const std::uint8_t* record, long number, std::string_view typed) {
    if (typed.empty()) return true;
    // A number that does not match falls through to the text test: "12" finds record 12 and also a
    // user whose name holds "12".
    if (const auto n = Number(typed); n && *n == number) return true;
    const std::string wanted = Folded(typed);
    return Folded(userbase::TextOf(record, L::name)).find(wanted) != std::string::npos ||
           Folded(userbase::TextOf(record, L::handle)).find(wanted) != std::string::npos;
}

bool NamedExactly(const std::uint8_t* record, std::string_view typed) {
    const std::string wanted = userbase::IndexForm(typed, userbase::IndexCasing::Cp437);
    // An empty text is turned away first, or it would equal the record of a user without a name.
    // The handle plays no part here.
    return !wanted.empty() && userbase::IndexForm(userbase::TextOf(record, L::name), userbase::IndexCasing::Cp437) == wanted;
}

void ScanMatches(Kestrum& k, std::string_view typed, long from, bool backwards,
                 const std::function<bool(long number, const std::uint8_t* record)>& take) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long users = userbase::UserCount(k, file);
    // One buffer serves all records, which is why a match must not be kept by pointer. Bytes past
    // the subscription date are not read and stay zero, so `take` must not rely on them.
    std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)> record{};
    // A start outside the file visits nothing, in either direction. The count was taken once, so
    // records added during the scan are not visited.
    for (long r = from; r >= 0 && r < users; r += backwards ? -1 : 1) {
        k.safePoint();
        // The list shows only the first fields: the rest is not read.
        userbase::ReadBytes(k, file, userbase::RecordOffset(r, 0), record.data(), L::subscriptionDate.end());
        // `take` is asked only about matches. Its false ends the loop with a break, so the file is
        // still closed below.
        if (UserMatches(record.data(), r, typed) && !take(r, record.data())) break;
    }
    userbase::CloseUserFile(k, file);
}

FoundUser FindOneUser(Kestrum& k, std::string_view typed) {
    FoundUser found;
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long users = userbase::UserCount(k, file);
    userbase::CloseUserFile(k, file);
    // A number is settled here without a scan. A user whose name is nothing but up to nine digits
    // therefore cannot be reached by that name.
    if (const auto n = Number(typed)) {
        if (*n < users) {
            found.record = n;
        } else {
            found.problem = "record " + std::to_string(*n) + " is not in the user file (records 0 to " +
                            std::to_string(users - 1) + ")";
        }
        return found;
    }
    // An exact name wins over parts of names; at most a few are named.
    constexpr std::size_t kNamed = 5;
    std::optional<long> exact;
    long exactCount = 0;
    long partCount = 0;
    std::vector<std::string> parts;
    std::optional<long> part;
    // The callback returns true each time because the counts need the whole file, even after an
    // exact name has been met.
    ScanMatches(k, typed, 0, false, [&](long r, const std::uint8_t* record) {
        const std::string who = "record " + std::to_string(r) + " (" + PrintableText(userbase::TextOf(record, L::name)) + ")";
        if (NamedExactly(record, typed)) {
            ++exactCount;
            exact = r;
        }
        ++partCount;
        part = r;
        if (parts.size() < kNamed) parts.push_back(who);
        return true;
    });
    // With users "Jan" and "Jan Olsen", typing "Jan" gives one exact name and two matches, and the
    // exact one wins. Two users both named "Jan" end in the list below.
    if (exactCount == 1) {
        found.record = exact;
    } else if (partCount == 1) {
        found.record = part;
    } else if (partCount == 0) {
        found.problem = "no user's name or handle holds \"" + PrintableText(typed) + "\"";
    } else {
        std::string list;
        for (const auto& p : parts) list += (list.empty() ? "" : ", ") + p;
        // With 8 matches the list names five and ends in dots, while the message still gives the
        // full count.
        if (partCount > static_cast<long>(parts.size())) list += ", ...";
        found.problem = "\"" + PrintableText(typed) + "\" matches " + std::to_string(partCount) + " users: " + list +
                        "; give a record number";
    }
    return found;
}

}  // namespace kestrum::massedit
