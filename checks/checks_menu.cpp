/*
 * Ties each entry of the checks menu to the definition its check runs from: the entry's function
 * takes the program's context and hands it to RunCheck together with that definition.
 */
#include "checks/checks_menu.h"

#include "checks/check_driver.h"

namespace kestrum::checks {

namespace {

// One plain function for each check definition: the definition is fixed as a template argument, so
// a table entry carries nothing besides the function.
template <const CheckDefinition& C>
void Run(Kestrum& k) { RunCheck(k, C); }

constexpr auto kAgain = console::AfterItem::MenuAgain;

constexpr console::MenuItem kItems[] = {
    {5, " VOICE Phone    ", "      Look For Users That Share Same Or Similar VOICE Phone Number      ", Run<kVoicePhoneCheck>, kAgain},
    {6, " Birth Date     ", "            Look For Users That Have The EXACT SAME Birth Date          ", Run<kBirthDateCheck>, kAgain},
    {7, " DOB MM/DD Only ", "         Look For User's That Have Their Birthday On The Same Day       ", Run<kBirthdayCheck>, kAgain},
    {8, " DATA Phone     ", "      Look For Users That Share Same Or Similar DATA  Phone Number      ", Run<kDataPhoneCheck>, kAgain},
    {9, " Names          ", "      Find Users With Similar Names Or Have (.) Added To Name etc       ", Run<kNamesCheck>, kAgain},
    {10, " Handles        ", " Look For Duplicate Or Similar HANDLES ie HELL666 and HL666 Would Match ", Run<kHandlesCheck>, kAgain},
    {11, " Garbage CHR's  ", "Show Users That Have Unusual Characters/Numbers In Name/Handle/Location ", Run<kGarbageCheck>, kAgain},
    {12, " Password       ", "              Look For User's That Have Identical PASSWORDS             ", Run<kPasswordCheck>, kAgain},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// has nothing to free.
std::span<const console::MenuItem> ChecksMenuItems() { return kItems; }

}  // namespace kestrum::checks
