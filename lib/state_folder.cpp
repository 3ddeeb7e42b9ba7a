/*
 * Resolves the state folder anew on each call, caching nothing.
 */
#include "lib/state_folder.h"

namespace kestrum::lib {

std::string StateFolder(Kestrum& k) {
    if (const auto dir = k.env(kStateDirVariable); dir && !dir->empty()) return *dir;
    // Stripping stops at one character, so "/" stays the root instead of becoming empty and then
    // ".".
    std::string folder = k.con.hostPath(k.ra.userBase);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace kestrum::lib
