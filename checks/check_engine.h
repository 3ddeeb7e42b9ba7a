// A check as one engine with two faces. RunCheck makes the work image,
// runs the check's single pass, writes its report file and hands every step
// and finding to a sink as it goes, never gathering them; what became of
// the run comes back as an outcome. The check screen (check_screen.h) and
// `kestrum check` are two sinks; neither reads the other's output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checks/check_definition.h"
#include "checks/file_trouble.h"
#include "checks/work_images.h"
#include "console/text.h"
#include "lib/context.h"

namespace kestrum::checks {

// The record of a finding of a file as a whole, which names no user.
constexpr long kNoRecord = -1;

// One user of a finding, as the command line prints it.
struct CheckedUser {
    long record = 0;                   // kNoRecord: a file's finding, with no name
    text::Text name;                   // as stored, without the report's padding
    std::optional<text::Text> value;   // the compared field; nothing for the password
};

struct CheckFinding {
    CheckedUser first;
    std::optional<CheckedUser> second;  // nothing for a check of each user by itself
    int field = 0;                      // which of the check's fields
    text::Text label;                   // of its report entry
    // One of the report's first 801 entries; its line is then `line`.
    bool listed = false;
    text::Text line;
};

// A stepped user's name as the status line shows it (padded to 24), made
// only for a sink that asks: a pass steps through every user.
class ShownName {
public:
    virtual std::string_view text() const = 0;

protected:
    ~ShownName() = default;
};

class CheckSink {
public:
    virtual ~CheckSink() = default;
    // The pass starts over `steps` users (a pair check's first users, or
    // every user), once the work image is made.
    virtual void Begin(long steps) { (void)steps; }
    // Step `step` starts: the user's name, and whether findings of it follow.
    virtual void Step(long step, const ShownName& name, bool findingsFollow) {
        (void)step, (void)name, (void)findingsFollow;
    }
    virtual void Found(const CheckFinding& finding) = 0;
    // The pass has ended: run through, or stopped by a termination signal
    // (RunCheck then throws on).
    virtual void End() {}
};

struct CheckOptions {
    bool writeReport = true;
    // The findings past the report's 801 handed on too, unlisted; else they
    // are only counted, where that costs much less than finding them.
    bool everyFinding = false;
    // Where a pair check's work image comes from; must be given.
    WorkImageSource* images = nullptr;
};

struct CheckOutcome {
    // Every finding, or when `counted` is false those found before the
    // report filled and counting was given up.
    long findings = 0;
    bool counted = true;
    long listed = 0;  // the report's entries, at most 801
    // The report file: written whole, or why not.
    bool reportWritten = false;
    std::optional<FileTrouble> trouble;  // a file that stopped the check
    bool completed = false;              // the pass ran through every user
    // The report's own last line when it is full: what it left out.
    std::string limitLine;

    long leftOut() const { return findings - listed; }
    // "the report file NAME.DUP cannot be written: ..." and the like; empty
    // when it was written.
    std::string whyNoReport() const;
};

// Runs the check. A file it cannot open or size ends the program in the
// fatal handler, and a termination signal between two users ends it too
// (after sink.End()), as every long pass does.
CheckOutcome RunCheck(Kestrum& k, const CheckDefinition& check, CheckSink& sink, const CheckOptions& options);

}  // namespace kestrum::checks
