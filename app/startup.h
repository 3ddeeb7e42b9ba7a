// Start-up: finds the RemoteAccess installation, reads CONFIG.RA into
// RaPaths, shows the title screen and backs up the user file. Ends the run
// (ProgramEnd) where it cannot find an installation.
#pragma once

#include <optional>
#include <string>

#include "host/program_end.h"
#include "lib/context.h"

namespace kestrum::app {

// How start-up ends a run it cannot go on with, its message on the screen
// ("no-ra", "no-config", "no-drive", "bad-user-file"): told apart from the
// endings of a run that went as asked, so that a headless one fails.
struct StartUpRefused : host::ProgramEnd {};

void StartUp(Kestrum& k);

// How RA's folder is found when none is given: through the environment
// listing in the working folder, as the full-screen program's start does,
// or read from the environment in place, for a command that is to write
// nothing it was not asked to.
enum class RaLookup { ThroughListing, InPlace };

// The part of start-up that finds the installation and shows nothing but
// its messages: RA's folder (the one given, else from the environment as
// below), CONFIG.RA, and a user-base directory on a mapped drive holding a
// user file that can be one. Ends the run (ProgramEnd) where it cannot.
void FindInstallation(Kestrum& k, const std::optional<std::string>& raDirectory = std::nullopt,
                      RaLookup lookup = RaLookup::ThroughListing);

// The pieces, for tests.
// Writes the environment listing to KESTRUM.$$$ and reads the RA directory
// back from it; ends the run with the RemoteAccess-only message when no
// variable is named RA.
void DiscoverRaDirectory(Kestrum& k);
void DerivePaths(lib::RaPaths& ra);
void ReadConfig(Kestrum& k);
std::string VersionText(std::uint8_t minor, std::uint8_t major);

}  // namespace kestrum::app
