/*
 * Decides whether a stored name is that of a caller on line. take() fills callers_ and keys_
 * together, index for index, so callerOf() can match a folded key and return the caller at the
 * same place.
 */
#include "massedit/online_guard.h"

#include "userbase/user_index.h"

namespace kestrum::massedit {

namespace {

constexpr auto kReadAgainAfter = std::chrono::seconds(1);

}  // namespace

std::string CallerKey(std::string_view name) {
    std::string folded;
    for (char c : name) {
        // Drops a space that follows a space, so "JOHN   DOE" and "JOHN DOE" get the same key.
        if (c == ' ' && !folded.empty() && folded.back() == ' ') continue;
        folded += c;
    }
    return userbase::IndexForm(folded, userbase::IndexCasing::Cp437);
}

OnLineGuard::OnLineGuard(userbase::CallersOnline online, bool writeThemToo) : writeThemToo_(writeThemToo) {
    take(online);
}

void OnLineGuard::take(const userbase::CallersOnline& online) {
    callers_ = online.callers;
    keys_.clear();
    for (const auto& caller : callers_) keys_.push_back(CallerKey(caller.name));
}

void OnLineGuard::refresh(Kestrum& k) {
    if (writeThemToo_) return;
    const auto now = now_();
    if (readAtFirstWrite_ && now - lastRead_ < kReadAgainAfter) return;
    readAtFirstWrite_ = true;
    // Set before the read, so a list that could not be read also waits a second before the next
    // try.
    lastRead_ = now;
    const userbase::CallersOnline online = userbase::ReadCallersOnline(k);
    if (online.readable()) take(online);
}

std::optional<userbase::CallerOnline> OnLineGuard::callerOf(std::string_view storedName) const {
    if (writeThemToo_ || callers_.empty()) return std::nullopt;
    const std::string key = CallerKey(storedName);
    // A record with a blank name must not match a listed caller whose name is blank too.
    if (key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return callers_[i];
    }
    return std::nullopt;
}

}  // namespace kestrum::massedit
