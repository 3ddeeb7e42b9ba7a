// The status line and the progress bar of a long pass, drawn as the pass
// goes without drawing what is drawn over before anyone could see it.
//
// Each user's status is a constant label and that user's name, from the
// start of row 1 on (a long name runs on into row 2). What the screen shows
// after a user is therefore fixed by that user and the earlier ones whose
// names reached further. A user's status is put off; it is drawn only when
// the screen has to show it: before a new progress block, before a user
// with findings, when a termination signal stops the pass, and at the end.
// What a put-off user shows is kept with it, so nothing has to be read
// again to draw it.
// Then, of the users put off, only those are drawn whose names reach
// further than every later one's, in order. After each of them the screen
// is what the pass drawing every user showed after that user, so every
// frame the terminal presents is one the full drawing would have shown, and
// the last screen is the same.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "lib/context.h"

namespace kestrum::checks {

// The status line as each user of a pass shows it: the label in white,
// then the name in yellow and a line break.
void DrawStatusLine(Kestrum& k, std::string_view label, std::string_view name);

class PassStatus {
public:
    // last: the last step of the progress bar; drawStatus(name) draws the
    // status a user of that shown name leaves on the screen.
    PassStatus(Kestrum& k, long last, std::function<void(std::string_view)> drawStatus);

    // At the start of each user, in order: the user's progress block where
    // its column changes (the screen is first brought up to the previous
    // user).
    void Start(long user);
    // Puts the user's status off, to be drawn later if at all; `shownName`
    // is its name as shown, whose length is how far it reaches. False the
    // first time: that user the caller draws line by line as ever, since
    // its lines are drawn over another screen, not over a status line of
    // the same pass.
    bool PutOff(std::string_view shownName);
    // Draws what the users put off leave on the screen. Needed before a
    // user's status is drawn otherwise, and at the end of the pass.
    void Flush();

private:
    struct PutOffUser {
        std::array<char, text::kMaxLength> name;
        std::size_t reach;
        std::string_view view() const { return {name.data(), reach}; }
    };

    Kestrum& k_;
    long last_;
    std::function<void(std::string_view)> drawStatus_;
    // The first step whose block is not the one drawn last.
    long nextBlockAt_ = 0;
    bool started_ = false;
    // The users put off that reach further than every later one.
    std::vector<PutOffUser> putOff_;
};

}  // namespace kestrum::checks
