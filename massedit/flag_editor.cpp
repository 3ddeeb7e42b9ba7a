#include "massedit/flag_editor.h"

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
#include "massedit/user_file_change.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

FlagRow FlagRowOf(char letter, bool on) {
    return FlagRow{letter, userbase::kFlagOffsets[static_cast<std::size_t>(letter - 'A')], on};
}

FlagBits FlagBitsOf(const FlagRow& row, int bit) {
    const std::uint8_t mask = bit == console::kAllBits ? 255 : userbase::kBitMasks[static_cast<std::size_t>(bit)];
    return row.on ? FlagBits{mask, 0} : FlagBits{0, mask};
}

std::uint8_t ChangedFlags(std::uint8_t byte, const FlagRow& row, int bit) {
    const FlagBits bits = FlagBitsOf(row, bit);
    return static_cast<std::uint8_t>((byte & ~bits.clear) | bits.set);
}

void RunFlagEditor(Kestrum& k, const Selection& selection, const FlagRow& row) {
    const auto bit = console::FlagBitSelector(k, " Which FLAG Number?  ", row.letter);
    if (!bit) return;
    const std::string which = *bit == console::kAllBits ? std::string("s ") + row.letter + "1-8"
                                                        : std::string(" ") + row.letter + std::to_string(*bit + 1);
    Selection described = selection;
    described.field.clear();
    auto change = UserFileChange::Begin(k, Describe(described) + ": flag" + which + (row.on ? " on" : " off"));
    if (!change) return;
    ClearStatusRow(k);
    long count = 0;
    SelectionScan(
        k, selection,
        [&](const userbase::UserFile& file, long record) {
            if (*bit == console::kAllBits) {
                // ALL needs nothing read: the whole byte is set.
                const std::uint8_t flags = ChangedFlags(0, row, *bit);
                change->write(file, record, row.offset, &flags, 1);
            } else {
                const FlagBits bits = FlagBitsOf(row, *bit);
                change->writeBitsAt(file, record, userbase::RecordOffset(record, row.offset), bits.set, bits.clear);
            }
            ++count;
            k.con.MOVETO(23, 0);
            userbase::DrawName(k, file, userbase::RecordOffset(record, userbase::UserRecord::name));
        },
        CloseCheck::Unchecked, [&] { change->storePending(); });
    change->end(count);
    ShowSwitchEndLine(k, count);
    FinishChange(k, true);
}

}  // namespace kestrum::massedit
