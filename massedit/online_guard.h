// The records of the callers on line, left alone by a change: RemoteAccess
// reads a caller's whole record at log-on and writes it back at log-off, so
// a change made to it meanwhile is lost then, whatever is locked. A record
// is a caller's when its name is the name USERON.BBS lists, compared as the
// BBS finds a caller (upper-cased, outer spaces gone, doubled spaces as
// one). USERON.BBS is read again just before the first write and then once
// a second, so a caller who logs on during a long change is left alone too.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/context.h"
#include "userbase/callers_online.h"

namespace kestrum::massedit {

// The name as the BBS compares it.
std::string CallerKey(std::string_view name);

class OnLineGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // `writeThemToo`: the sysop chose to write callers' records all the
    // same (the change is lost for them at log-off).
    OnLineGuard(userbase::CallersOnline online, bool writeThemToo);

    // Reads USERON.BBS again when it is due: before the first write, then
    // once a second. A file that cannot be read then keeps the callers last
    // read: none is let go of on a doubt.
    void refresh(Kestrum& k);
    // The caller on line with the stored name (the record's length byte
    // and characters); nothing when none is or when they are written too.
    std::optional<userbase::CallerOnline> callerOf(std::string_view storedName) const;
    bool anyone() const { return !callers_.empty(); }
    bool writesThemToo() const { return writeThemToo_; }
    void setClock(Clock clock) { now_ = std::move(clock); }

private:
    void take(const userbase::CallersOnline& online);
    std::vector<userbase::CallerOnline> callers_;
    std::vector<std::string> keys_;
    bool writeThemToo_ = false;
    bool readAtFirstWrite_ = false;
    std::chrono::steady_clock::time_point lastRead_{};
    Clock now_ = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace kestrum::massedit
