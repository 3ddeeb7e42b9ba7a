/*
 * Sets one numeric field to one typed value in the selected records. The value is asked for first
 * and the write session opened after it, so Escape, or no session, returns before the change is
 * run. The change pairs a predicate that picks the records with one fixed write, and what madeTo()
 * gives afterwards both ends the session and goes into the closing line.
 */
#include "massedit/numeric_change.h"

#include <optional>

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
#include "massedit/mass_change.h"
#include "massedit/write_gate.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {

// The prompt and digit field, until a value in range or Escape.
std::optional<long> EnterNewValue(Kestrum& k, const NumericField& field) {
    for (;;) {
        k.con.SETCOLOR(10, 8);
        k.con.MOVETO(3, 2);
        k.con.PUTSTR(field.prompt);
        k.con.MOVETO(5, 2);
        k.con.PUTSTR(text::Spaces(17));
        const auto typed = console::DigitField(k, 9, field.limitColumn);
        if (!typed) return std::nullopt;
        ClearStatusRow(k);
        const long value = console::DigitFieldValue(*typed);
        // A value above the limit goes round to the prompt again: with a largest of 255, 255 is
        // returned and 256 must be retyped.
        if (value <= field.largest) return value;
    }
}

}  // namespace

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field) {
    const auto value = EnterNewValue(k, field);
    if (!value) return;
    auto session = OpenWriteOnScreen(k, Describe(selection) + " = " + std::to_string(*value));
    if (!session) return;
    MassChange change;
    change.which = PredicateOf(selection.criterion, selection.value);
    const FieldWrite write = NumberWrite(field, *value);
    // The write is captured by value and the record ignored, as the new number does not depend on
    // the old.
    change.writes = [write](const RecordBytes&) { return FieldWrites{write}; };
    // Every selected user is shown and counted, changed or not.
    ChangedLineSink sink(k);
    const MassChangeOutcome outcome = RunMassChange(k, *session, change, sink, CloseCheck::Checked);
    session->end(outcome.madeTo());
    ShowNumericEndLine(k, outcome.madeTo());
    FinishChange(k, false);
}

}  // namespace kestrum::massedit
