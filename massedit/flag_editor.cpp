/*
 * Turns a flag row and a chosen bit into set and clear masks, and applies them to the selected
 * users' records. The editor asks for the bit, opens a write session, runs the mass change, then
 * ends the session with the outcome's count and shows it. No bit chosen, or no session, returns
 * before any change runs.
 */
#include "massedit/flag_editor.h"

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
#include "massedit/write_gate.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

FlagRow FlagRowOf(char letter, bool on) {
    // The letter is an index counted from 'A', so 'D' reads entry 3; a lower-case letter would
    // land 32 further on.
    return FlagRow{letter, userbase::kFlagOffsets[static_cast<std::size_t>(letter - 'A')], on};
}

FlagBits FlagBitsOf(const FlagRow& row, int bit) {
    const std::uint8_t mask = bit == console::kAllBits ? 255 : userbase::kBitMasks[static_cast<std::size_t>(bit)];
    return row.on ? FlagBits{mask, 0} : FlagBits{0, mask};
}

std::uint8_t ChangedFlags(std::uint8_t byte, const FlagRow& row, int bit) {
    const FlagBits bits = FlagBitsOf(row, bit);
    // With mask 0x04, a row that is off turns 0x9C into 0x98.
    return static_cast<std::uint8_t>((byte & ~bits.clear) | bits.set);
}

void RunFlagEditor(Kestrum& k, const Selection& selection, const FlagRow& row) {
    const auto bit = console::FlagBitSelector(k, " Which FLAG Number?  ", row.letter);
    if (!bit) return;
    // Bits count from 0 but read from 1: bit 0 of row D gives "flag D1", ALL gives "flags D1-8".
    const std::string which = *bit == console::kAllBits ? std::string("s ") + row.letter + "1-8"
                                                        : std::string(" ") + row.letter + std::to_string(*bit + 1);
    Selection described = selection;
    // Only the copy loses its field; the predicate below is built from the caller's selection.
    described.field.clear();
    auto session = OpenWriteOnScreen(k, Describe(described) + ": flag" + which + (row.on ? " on" : " off"));
    if (!session) return;
    ClearStatusRow(k);
    MassChange change;
    change.which = PredicateOf(selection.criterion, selection.value);
    change.writes = [write = FlagWrite(row, *bit)](const RecordBytes&) { return FieldWrites{write}; };
    struct Sink final : MassChangeSink {
        Kestrum& k;
        explicit Sink(Kestrum& kk) : k(kk) {}
        void selected(const userbase::UserFile& file, long record, const std::uint8_t*, bool) override {
            k.con.MOVETO(23, 0);
            userbase::DrawName(k, file, userbase::RecordOffset(record, userbase::UserRecord::name));
        }
    } sink(k);
    const MassChangeOutcome outcome = RunMassChange(k, *session, change, sink, CloseCheck::Unchecked);
    session->end(outcome.madeTo());
    ShowSwitchEndLine(k, outcome.madeTo());
    FinishChange(k, true);
}

FieldWrite FlagWrite(const FlagRow& row, int bit) {
    // ALL needs nothing read: the whole byte is set. One flag of eight: the
    // other seven as the file holds them at the store.
    if (bit == console::kAllBits) return ByteWrite(row.offset, ChangedFlags(0, row, bit));
    const FlagBits bits = FlagBitsOf(row, bit);
    return BitsWrite(row.offset, bits.set, bits.clear);
}

}  // namespace kestrum::massedit
