#include "app/menu_tables.h"

namespace kestrum::app {

namespace {

constexpr MenuItem kMainItems[] = {
    {3, " Run RAMGR   ", "          Shell To DOS And Execute RAMGR.EXE In User Edit Mode          "},
    {4, " About       ", "  ABOUT KESTRUM v1.02 - What It Can Do For Your User Base And Your BBS  "},
    {5, " Exit        ", "         TERMINATE Execution  Of KESTRUM v1.02 And Return To DOS        "},
};

constexpr MenuItem kSecurityItems[] = {
    {5, " Equal To Security    ", "   Make Changes To USERS Who's SECURITY Matches The Security You Enter  "},
    {6, " Greater Than Security", " Make Changes To USERS Who's SECURITY Is GREATER Then Security You Enter"},
    {7, " Less Than Security   ", "  Make Changes To USERS Who's SECURITY Is LESS  Then Security You Enter "},
    {8, " Restore USERS.BBS    ", "                      Restore USERS.BBS If You STUFFED Up Changes Badly "},
    {10, " Equal To Age         ", "        Make Changes To USERS Who's AGE Matches The AGE You Enter       "},
    {11, " Greater Than Age     ", " Make Changes To USERS Who's AGE Is GREATER Then The AGE  You Enter     "},
    {12, " Less Than Age        ", " Make Changes To USERS Who's AGE Is  LESS   Then The AGE  You Enter     "},
    {14, " Turn ALL User Flags A..D ON  ", "  Very POWERFUL - Turns ALL Flags A, B, C And D ON - I Mean ALL Users!  "},
    {15, " Turn ALL User Flags A..D OFF ", "Very POWERFUL - Turns ALL Flags A, B, C And D OFF - I Mean ALL Users    "},
};

constexpr MenuItem kSystemItems[] = {
    {5, " System Usage  ", "  Lets You INSTANTLY View The SYSTEM USAGE GRAPH On Any Of Your Lines!  "},
    {6, " System Calls  ", " Edit Or Compair SYSTEM Call Count With The Count Recorded By USERS.BBS "},
    {7, " Last Call     ", "    View/Edit The LAST CALLER Record Or ADD A Fake Caller To The List   "},
};

constexpr MenuItem kChecksItems[] = {
    {5, " VOICE Phone    ", "      Look For Users That Share Same Or Similar VOICE Phone Number      "},
    {6, " Birth Date     ", "            Look For Users That Have The EXACT SAME Birth Date          "},
    {7, " DOB MM/DD Only ", "         Look For User's That Have Their Birthday On The Same Day       "},
    {8, " DATA Phone     ", "      Look For Users That Share Same Or Similar DATA  Phone Number      "},
    {9, " Names          ", "      Find Users With Similar Names Or Have (.) Added To Name etc       "},
    {10, " Handles        ", " Look For Duplicate Or Similar HANDLES ie HELL666 and HL666 Would Match "},
    {11, " Garbage CHR's  ", "Show Users That Have Unusual Characters/Numbers In Name/Handle/Location "},
    {12, " Password       ", "              Look For User's That Have Identical PASSWORDS             "},
};

constexpr MenuItem kExtrasItems[] = {
    {5, " Take FIVE      ", "   Take A Few Minutes To Play A Space Invader Game (Kill Your Users)    "},
    {9, " Type A         ", "  Create A Text File Of Your Users Name And Both DATA/VOICE Ph. Number  "},
    {10, " Type B         ", "  Create A Text File Containing Users LOCATION, NAME and VOICE Ph. #    "},
    {11, " Type C         ", "   Create A Text File Containing FULL ADDRESS/Ph. #/SUB/1st Call etc    "},
    {12, " Type D         ", " Create A TXT file (NO HEADER) With Envelope Style of NAME and ADDRESS  "},
    {16, " Reserved       ", "                  RESERVED For Late Minute Adjustments                  "},
};

using enum KeyTest;

// The main menu has no Escape: it is left through its Exit item.
constexpr KeyTest kMainTests[] = {Right, Left, Down, Up, Enter};
constexpr KeyTest kSecurityTests[] = {Escape, Left, Right, Down, Up, Enter};
constexpr KeyTest kSystemTests[] = {Enter, Escape, Left, Right, Down, Up};
constexpr KeyTest kChecksTests[] = {Escape, Left, Right, Down, Up, Enter};
constexpr KeyTest kExtrasTests[] = {Escape, Left, Right, Down, Up, Enter};

// Indexed by MenuId. The ring, moving right: main, security, system,
// extras, checks, main.
const MenuLayout kLayouts[] = {
    {MenuId::Main, 1, 2, kMainItems, MenuId::Checks, MenuId::Security, kMainTests, false},
    {MenuId::Security, 2, 13, kSecurityItems, MenuId::Main, MenuId::System, kSecurityTests, true},
    {MenuId::System, 6, 23, kSystemItems, MenuId::Security, MenuId::Extras, kSystemTests, false},
    {MenuId::Extras, 4, 31, kExtrasItems, MenuId::System, MenuId::Checks, kExtrasTests, false},
    {MenuId::Checks, 3, 45, kChecksItems, MenuId::Extras, MenuId::Main, kChecksTests, false},
};

}  // namespace

const MenuLayout& LayoutOf(MenuId id) { return kLayouts[static_cast<std::size_t>(id)]; }

}  // namespace kestrum::app
