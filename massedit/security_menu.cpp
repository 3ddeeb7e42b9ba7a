/*
 * Holds the table of the security menu and the path from a selection item to its change. Each
 * entry carries its own handler, so choosing an item needs no switch on its number. The selection
 * items share RunSelectionChange, which asks for a value, lets the user pick a field and hands
 * both to that field's change function.
 */
#include "massedit/security_menu.h"

#include "massedit/all_users_flags.h"
#include "massedit/field_menu.h"
#include "massedit/restore.h"
#include "massedit/value_entry.h"

namespace kestrum::massedit {

namespace {

// The handlers in the table receive nothing but the context, so the source and comparison are
// fixed as template arguments. Each pair used in the table gets a function of its own.
template <Source S, Comparison C>
void Select(Kestrum& k) { RunSelectionChange(k, Criterion{S, C}); }
template <bool On>
void AllFlags(Kestrum& k) { RunAllUsersFlags(k, On); }

using enum Source;
using enum Comparison;
constexpr auto kAgain = console::AfterItem::MenuAgain;

// An entry's position is its item number: restore is item 3 and the all-users changes are 7 and 8.
// Inserting or moving an entry therefore shifts the numbers of those after it.
constexpr console::MenuItem kItems[] = {
    {5, " Equal To Security    ", "   Make Changes To USERS Who's SECURITY Matches The Security You Enter  ", Select<Security, Equal>, kAgain},
    {6, " Greater Than Security", " Make Changes To USERS Who's SECURITY Is GREATER Then Security You Enter", Select<Security, Greater>, kAgain},
    {7, " Less Than Security   ", "  Make Changes To USERS Who's SECURITY Is LESS  Then Security You Enter ", Select<Security, Less>, kAgain},
    {8, " Restore USERS.BBS    ", "                      Restore USERS.BBS If You STUFFED Up Changes Badly ", RestoreUserFile, kAgain},
    {10, " Equal To Age         ", "        Make Changes To USERS Who's AGE Matches The AGE You Enter       ", Select<Age, Equal>, kAgain},
    {11, " Greater Than Age     ", " Make Changes To USERS Who's AGE Is GREATER Then The AGE  You Enter     ", Select<Age, Greater>, kAgain},
    {12, " Less Than Age        ", " Make Changes To USERS Who's AGE Is  LESS   Then The AGE  You Enter     ", Select<Age, Less>, kAgain},
    {14, " Turn ALL User Flags A..D ON  ", "  Very POWERFUL - Turns ALL Flags A, B, C And D ON - I Mean ALL Users!  ", AllFlags<true>, kAgain},
    {15, " Turn ALL User Flags A..D OFF ", "Very POWERFUL - Turns ALL Flags A, B, C And D OFF - I Mean ALL Users    ", AllFlags<false>, kAgain},
};

}  // namespace

// The span points at a constant table with static lifetime, so callers may keep it.
std::span<const console::MenuItem> SecurityMenuItems() { return kItems; }

void RunSelectionChange(Kestrum& k, const Criterion& criterion) {
    const auto value = EnterSelectionValue(k, criterion);
    if (!value) return;
    // A null item means no field was picked, and the value already typed is dropped without any
    // change.
    if (const FieldMenuItem* item = RunFieldMenu(k, criterion)) {
        // Menu texts are padded with spaces for display, so both ends are stripped before the text
        // becomes the selection's field. The std::string gives the selection its own copy.
        item->change(k, Selection{criterion, *value, std::string(text::StripTrailing(text::StripLeading(item->text)))});
    }
}

}  // namespace kestrum::massedit
