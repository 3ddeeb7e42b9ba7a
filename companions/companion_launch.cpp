/*
 * Ties menu entries to runs of an external program. Each launching entry's action is an instance
 * of Start bound to one constant Launch, and it hands that record to Run. Run builds the arguments
 * from the paths in k.ra, shows a screen if the record names one, starts the program and then does
 * the record's cleanup. The cleanup has to come last, because it removes what the program left
 * behind.
 */
#include "companions/companion_launch.h"

#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"
#include "lib/machine.h"
#include "lib/system.h"

namespace kestrum::companions {

namespace {

constexpr const char* kCompanion = "ORLIK.EXE";
// Screen numbers count from 0, so -1 cannot be mistaken for a real one.
constexpr int kNoScreen = -1;

// What clears the companion's leftovers from the screen before the menu
// comes back.
enum class Afterwards { WipeAllBands, WipeBandByBand, HideCursor };

struct Launch {
    std::string_view keyword;
    int screen;  // shown while the companion runs, or kNoScreen
    Afterwards afterwards;
};

// Nothing of the companion is checked or read back; whatever it leaves on
// the screen is cleared by the step after it, and the menu is drawn afresh.
void Run(Kestrum& k, const Launch& launch) {
    const auto args = CompanionArguments(k, launch.keyword);
    // The screen goes up before the launch so that it is what the user sees while the program
    // starts.
    if (launch.screen != kNoScreen) console::SHOWSCREEN(k, launch.screen);
    lib::SYSTEM(k, kCompanion, args);
    // Both wipes blank rows 0 to 23 and leave row 24 alone. HideCursor wipes nothing, so whatever
    // is on the screen then stays until the menu is drawn.
    switch (launch.afterwards) {
        case Afterwards::WipeAllBands: console::WipeAllBands(k); break;
        case Afterwards::WipeBandByBand: console::WipeBandByBand(k); break;
        case Afterwards::HideCursor: lib::CURSOROFF(k.con); break;
    }
}

constexpr Launch kUsage{"USAGE", kNoScreen, Afterwards::WipeAllBands};
constexpr Launch kSystemCalls{"SYS", 9, Afterwards::WipeBandByBand};
constexpr Launch kLastCall{"LAS", 10, Afterwards::WipeBandByBand};
constexpr Launch kGame{"GAM", kNoScreen, Afterwards::HideCursor};
// The four text file launches share a screen, a cleanup and the user file as argument; the keyword
// alone tells the companion which format to write.
constexpr Launch kTypeA{"TYA", 11, Afterwards::WipeBandByBand};
constexpr Launch kTypeB{"TYB", 11, Afterwards::WipeBandByBand};
constexpr Launch kTypeC{"TYC", 11, Afterwards::WipeBandByBand};
constexpr Launch kTypeD{"TYD", 11, Afterwards::WipeBandByBand};

// An action receives only the Kestrum, so its launch is fixed at compile time. A reference
// parameter needs an object with static storage, which the constants above have.
template <const Launch& L>
void Start(Kestrum& k) { Run(k, L); }

constexpr auto kAgain = console::AfterItem::MenuAgain;

constexpr console::MenuItem kSystemItems[] = {
    {5, " System Usage  ", "  Lets You INSTANTLY View The SYSTEM USAGE GRAPH On Any Of Your Lines!  ", Start<kUsage>, kAgain},
    {6, " System Calls  ", " Edit Or Compair SYSTEM Call Count With The Count Recorded By USERS.BBS ", Start<kSystemCalls>, kAgain},
    {7, " Last Call     ", "    View/Edit The LAST CALLER Record Or ADD A Fake Caller To The List   ", Start<kLastCall>, kAgain},
};

// Reserved has a null action and leaves the screen untouched, hence SameMenu in place of kAgain.
constexpr console::MenuItem kExtrasItems[] = {
    {5, " Take FIVE      ", "   Take A Few Minutes To Play A Space Invader Game (Kill Your Users)    ", Start<kGame>, kAgain},
    {9, " Type A         ", "  Create A Text File Of Your Users Name And Both DATA/VOICE Ph. Number  ", Start<kTypeA>, kAgain},
    {10, " Type B         ", "  Create A Text File Containing Users LOCATION, NAME and VOICE Ph. #    ", Start<kTypeB>, kAgain},
    {11, " Type C         ", "   Create A Text File Containing FULL ADDRESS/Ph. #/SUB/1st Call etc    ", Start<kTypeC>, kAgain},
    {12, " Type D         ", " Create A TXT file (NO HEADER) With Envelope Style of NAME and ADDRESS  ", Start<kTypeD>, kAgain},
    {16, " Reserved       ", "                  RESERVED For Late Minute Adjustments                  ", nullptr, console::AfterItem::SameMenu},
};

}  // namespace

std::vector<std::string> CompanionArguments(const Kestrum& k, std::string_view keyword) {
    std::vector<std::string> args{std::string(keyword)};
    if (keyword == "USAGE") return args;
    // Plain string joins: a path cut to a text's 80 characters would name
    // another file.
    if (keyword == "SYS") {
        // Both paths travel as one argument with an exclamation mark between them, for example
        // C:\RA\SYSINFO.BBS!D:\USERS\USERS.BBS.
        args.push_back(k.ra.sysinfoPath + "!" + k.ra.usersBbs());
    } else if (keyword == "LAS") {
        args.push_back(k.ra.lastcallPath);
    } else {
        // GAM and the four TY keywords end up here, as would any keyword not tested above.
        args.push_back(k.ra.usersBbs());
    }
    return args;
}

// The span points into a constant array with static storage, so callers may keep it.
std::span<const console::MenuItem> SystemMenuItems() { return kSystemItems; }

std::span<const console::MenuItem> ExtrasMenuItems() { return kExtrasItems; }

}  // namespace kestrum::companions
