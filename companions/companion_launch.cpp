#include "companions/companion_launch.h"

#include <array>

#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"
#include "lib/machine.h"
#include "lib/system.h"

namespace kestrum::companions {

namespace {

constexpr const char* kCompanion = "ORLIK.EXE";
constexpr int kNoScreen = -1;

// What clears the companion's leftovers from the screen before the menu
// comes back.
enum class Afterwards { WipeAllBands, WipeBandByBand, HideCursor };

struct Launch {
    std::string_view keyword;
    int screen;  // shown while the companion runs, or kNoScreen
    Afterwards afterwards;
};

constexpr std::array<Launch, 3> kSystemLaunches{{
    {"USAGE", kNoScreen, Afterwards::WipeAllBands},
    {"SYS", 9, Afterwards::WipeBandByBand},
    {"LAS", 10, Afterwards::WipeBandByBand},
}};

constexpr std::array<Launch, 5> kExtrasLaunches{{
    {"GAM", kNoScreen, Afterwards::HideCursor},
    {"TYA", 11, Afterwards::WipeBandByBand},
    {"TYB", 11, Afterwards::WipeBandByBand},
    {"TYC", 11, Afterwards::WipeBandByBand},
    {"TYD", 11, Afterwards::WipeBandByBand},
}};

// Nothing of the companion is checked or read back; whatever it leaves on
// the screen is cleared by the step after it, and the menu is drawn afresh.
void Run(Kestrum& k, const Launch& launch) {
    const auto args = CompanionArguments(k, launch.keyword);
    if (launch.screen != kNoScreen) console::SHOWSCREEN(k, launch.screen);
    lib::SYSTEM(k, kCompanion, args);
    switch (launch.afterwards) {
        case Afterwards::WipeAllBands: console::WipeAllBands(k); break;
        case Afterwards::WipeBandByBand: console::WipeBandByBand(k); break;
        case Afterwards::HideCursor: lib::CURSOROFF(k.con); break;
    }
}

template <std::size_t N>
void RunFrom(Kestrum& k, const std::array<Launch, N>& launches, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return;
    Run(k, launches[static_cast<std::size_t>(index)]);
}

}  // namespace

std::vector<std::string> CompanionArguments(const Kestrum& k, std::string_view keyword) {
    std::vector<std::string> args{std::string(keyword)};
    if (keyword == "USAGE") return args;
    // Plain string joins: a path cut to a text's 80 characters would name
    // another file.
    if (keyword == "SYS") {
        args.push_back(k.ra.sysinfoPath + "!" + k.ra.usersBbs());
    } else if (keyword == "LAS") {
        args.push_back(k.ra.lastcallPath);
    } else {
        args.push_back(k.ra.usersBbs());
    }
    return args;
}

void RunSystemItem(Kestrum& k, int index) { RunFrom(k, kSystemLaunches, index); }

void RunExtrasItem(Kestrum& k, int index) { RunFrom(k, kExtrasLaunches, index); }

}  // namespace kestrum::companions
