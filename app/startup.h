// Start-up: finds the RemoteAccess installation, reads CONFIG.RA into
// RaPaths, shows the title screen and backs up the user file. Ends the run
// (ProgramEnd) where it cannot find an installation.
#pragma once

#include "lib/context.h"

namespace kestrum::app {

void StartUp(Kestrum& k);

// The pieces, for tests.
// Writes the environment listing to KESTRUM.$$$ and reads the RA directory
// back from it; ends the run with the RemoteAccess-only message when no
// variable is named RA.
void DiscoverRaDirectory(Kestrum& k);
void DerivePaths(lib::RaPaths& ra);
void ReadConfig(Kestrum& k);
std::string VersionText(std::uint8_t minor, std::uint8_t major);

}  // namespace kestrum::app
