#include "massedit/mass_change.h"

#include <algorithm>

#include "massedit/age_rule.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {

std::uint8_t WithBits(std::uint8_t byte, const FieldWrite& w) {
    return static_cast<std::uint8_t>((byte & ~w.clearBits) | w.setBits);
}

// A record's plain writes as one write from the first byte they touch to
// the last, the bytes between as the file holds them; then its bit writes,
// each worked out at its store.
// False when the record was left alone (a caller's on line, one a node
// holds locked): told by the change, nothing of it written.
bool WriteRecord(UserFileChange& session, const userbase::UserFile& file, long record, const FieldWrites& writes) {
    int lowest = userbase::kRecordSize;
    int highest = 0;
    for (const FieldWrite& w : writes) {
        if (w.bits) continue;
        lowest = std::min(lowest, w.field);
        highest = std::max(highest, w.field + w.size);
    }
    if (lowest < highest) {
        std::uint8_t span[userbase::kRecordSize];
        const int size = highest - lowest;
        const long at = userbase::RecordOffset(record, lowest);
        if (writes.size() > 1) session.readAt(file, record, at, span, size);
        for (const FieldWrite& w : writes) {
            if (!w.bits) std::copy(w.bytes, w.bytes + w.size, span + (w.field - lowest));
        }
        if (!session.writeAt(file, record, at, span, size)) return false;
    }
    for (const FieldWrite& w : writes) {
        if (!w.bits) continue;
        if (!session.writeBitsAt(file, record, userbase::RecordOffset(record, w.field), w.setBits, w.clearBits)) {
            return false;
        }
    }
    return true;
}

struct Decided {
    FieldWrites writes;
    bool changes = false;
};

Decided Decide(const MassChange& change, const RecordBytes& user) {
    Decided d;
    d.writes = change.writes(user);
    d.changes = WritesChange(d.writes, user);
    return d;
}

// The scan both passes share: every selected user decided on as the scan
// reads it, then `act` on it.
template <typename Act>
MassChangeOutcome Scan(Kestrum& k, const userbase::UserFile& file, const MassChange& change, MassChangeSink& sink,
                       Act act) {
    MassChangeOutcome outcome;
    outcome.users = userbase::UserCount(k, file);
    sink.starting(outcome.users);
    const host::Date today = DateOfToday(k.con.TODAY());
    ScanSelected(
        k, file, change.which, today, change.read,
        [&](long record, const std::uint8_t* bytes) {
            if (record < change.firstRecord) return;
            ++outcome.selected;
            const Decided d = bytes != nullptr ? Decide(change, RecordInMemory(bytes))
                                               : Decide(change, RecordInFile(k, file, record));
            // A record the change left alone (a caller's on line) is not
            // counted or shown as changed.
            if (d.changes && !act(record, d.writes)) {
                ++outcome.leftAlone;
                sink.leftAlone(file, record);
                return;
            }
            if (d.changes) ++outcome.changed;
            sink.selected(file, record, bytes, d.changes);
        },
        [&sink](long visited) { sink.step(visited); });
    return outcome;
}

}  // namespace

FieldWrite NumberWrite(const userbase::NumberField& field, long value) {
    FieldWrite w;
    w.field = field.offset;
    w.size = field.bytes;
    // Low byte first in the field's width (the high bytes of a 32-bit
    // number are 0).
    for (int i = 0; i < 4; ++i) w.bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return w;
}

FieldWrite ByteWrite(int field, std::uint8_t value) {
    FieldWrite w;
    w.field = field;
    w.size = 1;
    w.bytes[0] = value;
    return w;
}

FieldWrite BitsWrite(int field, std::uint8_t setBits, std::uint8_t clearBits) {
    FieldWrite w;
    w.field = field;
    w.size = 1;
    w.bits = true;
    w.setBits = setBits;
    w.clearBits = clearBits;
    return w;
}

bool WritesChange(const FieldWrites& writes, const RecordBytes& user) {
    for (const FieldWrite& w : writes) {
        std::uint8_t now[4] = {};
        user.read(w.field, now, w.size);
        if (w.bits ? WithBits(now[0], w) != now[0] : !std::equal(w.bytes, w.bytes + w.size, now)) return true;
    }
    return false;
}

MassChangeOutcome PlanMassChange(Kestrum& k, const MassChange& change, MassChangeSink& sink) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const MassChangeOutcome outcome = Scan(k, file, change, sink, [](long, const FieldWrites&) { return true; });
    userbase::CloseUserFile(k, file);
    return outcome;
}

MassChangeOutcome RunMassChange(Kestrum& k, UserFileChange& session, const MassChange& change, MassChangeSink& sink,
                                CloseCheck close) {
    const userbase::UserFile& file = session.openFile();
    const MassChangeOutcome outcome = Scan(k, file, change, sink, [&](long record, const FieldWrites& writes) {
        return WriteRecord(session, file, record, writes);
    });
    session.closeFile(close);
    return outcome;
}

}  // namespace kestrum::massedit
