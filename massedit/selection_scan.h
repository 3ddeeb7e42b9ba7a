// The scan over USERS.BBS: the records in file order, the selected ones
// handed on, a termination signal taking effect only between records so a
// record is never left half changed. The mass changes of the menus run it
// on the file opened for editing; the command line's passes run the same
// loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/backend.h"
#include "lib/context.h"
#include "massedit/criterion.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

// The criterion and the value typed for it: fixed for one mass change.
struct Selection {
    Criterion criterion;
    long value = 0;
    std::string field;  // the field menu's item, as the journal names it
};

// "security equal to 10: Credits", for the change journal.
std::string Describe(const Selection& selection);

// A record of the open user file, read where a predicate asks: a word is
// one read of two bytes, as the menus have always read a security level.
class RecordInFile final : public RecordBytes {
public:
    RecordInFile(Kestrum& k, const userbase::UserFile& file, long record) : k_(k), file_(file), record_(record) {}
    void read(int offset, std::uint8_t* into, int count) const override;

private:
    Kestrum& k_;
    const userbase::UserFile& file_;
    long record_;
};

// How the scan reads each record: only the bytes the predicate looks at,
// each where it lies in the file (the menus: a few bytes a user); or the
// whole record at once, which is then decided on and handed on in memory.
enum class RecordRead { Asked, Whole };

// `bytes` is the whole record for RecordRead::Whole, else null.
using SelectedRecord = std::function<void(long record, const std::uint8_t* bytes)>;
// After each record visited: how many are.
using ScanStep = std::function<void(long visited)>;

// Every record of the open file the predicate selects on `today`, in file
// order, handed to `visit`.
void ScanSelected(Kestrum& k, const userbase::UserFile& file, const Predicate& which, const host::Date& today,
                  RecordRead read, const SelectedRecord& visit, const ScanStep& step = {});

}  // namespace kestrum::massedit
