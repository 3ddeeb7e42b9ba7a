/*
 * Asks which way to turn one attribute bit, then runs a mass change over the users the selection
 * picks. For a record handed to it, SwitchWrites reads the byte at the switch's offset, lets
 * SwitchedByte decide whether the bit must change, and answers with a write of that one bit or
 * with none. The outcome's count ends the session and then fills the closing line.
 */
#include "massedit/attribute_change.h"

#include "massedit/status_lines.h"
#include "massedit/write_gate.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

std::optional<std::uint8_t> SwitchedByte(std::uint8_t byte, std::uint8_t mask, console::Switch choice) {
    const bool set = (byte & mask) != 0;
    switch (choice) {
        case console::Switch::On:
            if (set) return std::nullopt;
            break;
        case console::Switch::Off:
            if (!set) return std::nullopt;
            break;
        case console::Switch::Toggle: break;
    }
    // Only a bit that must flip gets this far, so one XOR serves all three choices: byte 5 with
    // mask 4 turned Off gives 1, and Toggle on 1 gives 5 again.
    return static_cast<std::uint8_t>(byte ^ mask);
}

void RunAttributeChange(Kestrum& k, const Selection& selection, userbase::AttributeSwitch sw) {
    const auto choice = console::SwitchSelector(k, " Turn Flag On or OFF ");
    if (!choice) return;
    const char* turned = *choice == console::Switch::On ? " on" : *choice == console::Switch::Off ? " off" : " toggled";
    auto session = OpenWriteOnScreen(k, Describe(selection) + turned);
    if (!session) return;
    ClearStatusRow(k);
    MassChange change;
    change.which = PredicateOf(selection.criterion, selection.value);
    change.writes = [sw, choice = *choice](const RecordBytes& user) { return SwitchWrites(user, sw, choice); };
    struct Sink final : MassChangeSink {
        Kestrum& k;
        explicit Sink(Kestrum& kk) : k(kk) {}
        // "Changed " stands for every selected user; the name only for
        // those written, so row 23 keeps the last name written.
        void selected(const userbase::UserFile& file, long record, const std::uint8_t*, bool changes) override {
            k.con.MOVETO(23, 0);
            k.con.SETCOLOR(15, 0);
            k.con.PUTSTR("Changed ");
            if (changes) userbase::DrawName(k, file, userbase::RecordOffset(record, userbase::UserRecord::name));
        }
    } sink(k);
    const MassChangeOutcome outcome = RunMassChange(k, *session, change, sink, CloseCheck::Unchecked);
    session->end(outcome.changed);
    ShowSwitchEndLine(k, outcome.changed);
    FinishChange(k, true);
}

FieldWrites SwitchWrites(const RecordBytes& user, userbase::AttributeSwitch sw, console::Switch choice) {
    std::uint8_t byte = 0;
    user.read(sw.offset, &byte, 1);
    const auto changed = SwitchedByte(byte, sw.mask, choice);
    // An empty list tells the mass change there is nothing to store for this user.
    if (!changed) return {};
    // The one bit, in the byte as the file holds it at the store: the other
    // fifteen switches may have been written by another program since.
    const bool on = (*changed & sw.mask) != 0;
    // The mask goes in the first place to set the bit and in the second to clear it.
    return {on ? BitsWrite(sw.offset, sw.mask, 0) : BitsWrite(sw.offset, 0, sw.mask)};
}

}  // namespace kestrum::massedit
