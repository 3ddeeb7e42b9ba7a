// Where the RemoteAccess installation is and what CONFIG.RA says about it.
// Set once at start-up, read-only afterwards.
#pragma once

#include <string>

namespace kestrum::lib {

struct RaPaths {
    std::string raDirectory;     // the RA variable's value, upper-cased
    std::string sysinfoPath;     // raDirectory + SYSINFO.BBS
    std::string lastcallPath;    // raDirectory + LASTCALL.BBS
    std::string useronPath;      // raDirectory + USERON.BBS: who is on line
    std::string configPath;      // raDirectory + CONFIG.RA
    std::string userBase;        // user-base directory, always ending in "\"
    std::string bbsName;
    std::string sysopName;
    std::string version;         // e.g. "2.50"

    std::string usersBbs() const { return userBase + "USERS.BBS"; }
    std::string usersVek() const { return userBase + "USERS.VEK"; }
};

}  // namespace kestrum::lib
