/*
 * Walks the open user file in order, putting each record to a predicate and handing the selected
 * ones to a callback. The predicate asks for bytes through RecordBytes, answered from the file or
 * from a record already in memory. Describe words the same selection as text.
 */
#include "massedit/selection_scan.h"

#include <string>
#include <vector>

#include "massedit/age_rule.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

void RecordInFile::read(int offset, std::uint8_t* into, int count) const {
    const long at = userbase::RecordOffset(record_, offset);
    if (count == 1) {
        into[0] = userbase::ReadByte(k_, file_, at);
    } else if (count == 2) {
        const std::uint16_t word = userbase::ReadWord(k_, file_, at);
        // Low byte first: a word of 300 (0x012C) becomes 0x2C, then 0x01.
        into[0] = static_cast<std::uint8_t>(word & 0xFF);
        into[1] = static_cast<std::uint8_t>(word >> 8);
    } else {
        userbase::ReadBytes(k_, file_, at, into, count);
    }
}

std::string Describe(const Selection& selection) {
    const Criterion& c = selection.criterion;
    std::string text = c.source == Source::Security ? "security" : "age";
    switch (c.comparison) {
        case Comparison::Equal: text += " equal to "; break;
        case Comparison::Greater: text += " greater than "; break;
        case Comparison::Less: text += " less than "; break;
    }
    text += std::to_string(selection.value);
    // With an empty field the text ends at the value, as in "age less than 30".
    if (!selection.field.empty()) text += ": " + selection.field;
    return text;
}

void ScanSelected(Kestrum& k, const userbase::UserFile& file, const Predicate& which, const host::Date& today,
                  RecordRead read, const SelectedRecord& visit, const ScanStep& step) {
    const long users = userbase::UserCount(k, file);
    // Refilled for each record, so the bytes visit gets hold only until the next read; an Asked
    // scan leaves it empty.
    std::vector<std::uint8_t> record(read == RecordRead::Whole ? static_cast<std::size_t>(userbase::kRecordSize) : 0);
    for (long i = 0; i < users; ++i) {
        k.safePoint();
        if (read == RecordRead::Whole) {
            userbase::ReadBytes(k, file, userbase::RecordOffset(i, 0), record.data(), static_cast<int>(record.size()));
            if (which.selects(RecordInMemory(record.data()), today)) visit(i, record.data());
        } else if (which.selects(RecordInFile(k, file, i), today)) {
            visit(i, nullptr);
        }
        // Unselected records count too, so the last call gives the user count.
        if (step) step(i + 1);
    }
}

}  // namespace kestrum::massedit
