// One engine for every mass change, whichever face asked for it: the menus'
// numeric fields, switches and flags, the all-users flags, and the
// subcommands set, switch, flag and flags. A change is a predicate (who)
// and the writes it makes into a selected user's record (what); the engine
// scans the user file, hands each selected user to a sink, writes through
// the change the write gate opened, and returns what it did. The faces
// draw or print from the sink's calls and the outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/context.h"
#include "massedit/criterion.h"
#include "massedit/selection_scan.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

// New bytes for a field of the record, low byte first; or, for a write of
// bits, the bits set and cleared in the byte as the file holds it when it
// is stored (another program may write the record meanwhile, and a bit it
// set must stand).
struct FieldWrite {
    int field = 0;
    int size = 0;
    std::uint8_t bytes[4] = {};
    bool bits = false;
    std::uint8_t setBits = 0;
    std::uint8_t clearBits = 0;
};
using FieldWrites = std::vector<FieldWrite>;

FieldWrite NumberWrite(const userbase::NumberField& field, long value);
FieldWrite ByteWrite(int field, std::uint8_t value);
FieldWrite BitsWrite(int field, std::uint8_t setBits, std::uint8_t clearBits);

struct MassChange {
    std::string what;  // for the journal's BEGIN line
    Predicate which;
    // How the scan reads a user: the menus read only the bytes they look
    // at; the command line reads whole records.
    RecordRead read = RecordRead::Asked;
    // The writes for a selected user, from its bytes as the scan finds them.
    std::function<FieldWrites(const RecordBytes& user)> writes;
    // Records before this one are never taken (a purge passes the sysop's,
    // record 0, by).
    long firstRecord = 0;
};

// What the faces are told as the scan goes.
class MassChangeSink {
public:
    // Once, before the first record.
    virtual void starting(long users) { (void)users; }
    // A selected user: `changes` when the writes change any of its bytes
    // (only those are written). `file` is open for reading the record;
    // `bytes` is the record as the scan read it whole, else null.
    virtual void selected(const userbase::UserFile& file, long record, const std::uint8_t* bytes, bool changes) {
        (void)file, (void)record, (void)bytes, (void)changes;
    }
    // A selected user whose record the change left alone (a caller's on
    // line, or one a node held locked): in place of selected().
    virtual void leftAlone(const userbase::UserFile& file, long record) { (void)file, (void)record; }
    // After each record visited.
    virtual void step(long visited) { (void)visited; }

protected:
    ~MassChangeSink() = default;
};

struct MassChangeOutcome {
    long users = 0;
    long selected = 0;
    long changed = 0;  // selected users whose bytes the change changes
    long leftAlone = 0;  // selected users it would change but left alone
    // The selected users the change was made to, as the menus count them.
    long madeTo() const { return selected - leftAlone; }
};

// Who the change would take and change, writing nothing.
MassChangeOutcome PlanMassChange(Kestrum& k, const MassChange& change, MassChangeSink& sink);

// The change, through `session` (which holds the file open for writing
// and is left open for its END line). A record's writes reach the file,
// and the journal, as one write: one line a record.
MassChangeOutcome RunMassChange(Kestrum& k, UserFileChange& session, const MassChange& change, MassChangeSink& sink,
                                CloseCheck close);

// The selected users of a mass change, as the command line writes and
// counts them: whether a record's bytes change.
bool WritesChange(const FieldWrites& writes, const RecordBytes& user);

}  // namespace kestrum::massedit
