#include "app/cli/output_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum::app::cli {
namespace {

TEST(CsvField, QuotesOnlyWhatMustBeQuoted) {
    // Covers the comma, the quote, the line feed and the outer spaces, beside two fields that must
    // stay bare: one with an inner space and one that is empty.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann Lee", "Ann Lee"},          {"", ""},
        {"Lee, Ann", "\"Lee, Ann\""},    {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {" padded ", "\" padded \""},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

// The two rows hold every kind of cell: numbers of one and two digits, texts with and without
// quotes, an empty cell and both truth values.
Table Sample() {
    return Table{{"record", "name", "age", "hidden"},
                 {{Cell(3L), Cell(std::string("Di \"Five\"")), Cell(26L), Cell(true)},
                  {Cell(12L), Cell(std::string("Ed")), Cell(), Cell(false)}}};
}

struct Form {
    OutputFormat format;
    std::string whole;
    std::string firstRow;  // what stands once the first row is added
};

const Form kForms[] = {
    {OutputFormat::Text,
     "record  name       age  hidden\n"
     "     3  Di \"Five\"   26  yes\n"
     "    12  Ed              no\n",
     "record  name       age  hidden\n"
     "     3  Di \"Five\"   26  yes\n"},
    {OutputFormat::Csv, "record,name,age,hidden\r\n3,\"Di \"\"Five\"\"\",26,yes\r\n12,Ed,,no\r\n",
     "record,name,age,hidden\r\n3,\"Di \"\"Five\"\"\",26,yes\r\n"},
    {OutputFormat::Json,
     "[\n  {\n    \"record\": 3,\n    \"name\": \"Di \\\"Five\\\"\",\n    \"age\": 26,\n    \"hidden\": true\n  },\n"
     "  {\n    \"record\": 12,\n    \"name\": \"Ed\",\n    \"age\": null,\n    \"hidden\": false\n  }\n]\n",
     "[\n  {\n    \"record\": 3,\n    \"name\": \"Di \\\"Five\\\"\",\n    \"age\": 26,\n    \"hidden\": true\n  }"},
};

TEST(WriteTable, TheThreeForms) {
    for (const Form& form : kForms) {
        std::ostringstream out;
        WriteTable(out, Sample(), form.format);
        EXPECT_EQ(out.str(), form.whole);
    }
}

// A table too long to hold is written as its rows come, in the same bytes,
// each row on its way before the next is read; the text form's widths are
// measured in a pass of their own.
TEST(TableWriter, WritesEachRowAsItComes) {
    const Table sample = Sample();
    for (const Form& form : kForms) {
        SCOPED_TRACE(static_cast<int>(form.format));
        ColumnWidths widths(sample.columns);
        for (const auto& row : sample.rows) widths.add(row);
        std::ostringstream out;
        TableWriter writer(out, sample.columns, form.format, widths.widths());
        writer.add(sample.rows[0]);
        EXPECT_EQ(out.str(), form.firstRow);
        writer.add(sample.rows[1]);
        writer.end();
        EXPECT_EQ(out.str(), form.whole);
    }
}

// Widths measured before a journal grew may be short of a later row: its
// cell is written whole and the rest of its row pushed right, never cut.
TEST(TableWriter, ACellWiderThanItsColumnIsWrittenWhole) {
    std::ostringstream out;
    TableWriter writer(out, {"n", "name", "note"}, OutputFormat::Text, {1, 2, 1});
    writer.add({Cell(7L), Cell(std::string("Ann")), Cell(std::string("x"))});
    writer.add({Cell(12345L), Cell(std::string("Bea Above")), Cell(std::string("y"))});
    writer.end();
    EXPECT_EQ(out.str(),
              "n  name  note\n"
              "7  Ann   x\n"
              "12345  Bea Above  y\n");
}

TEST(WriteTable, AnEmptyTableIsItsHeaderOrAnEmptyArray) {
    const Table empty{{"record", "name"}, {}};
    const std::pair<OutputFormat, std::string> cases[] = {
        {OutputFormat::Text, "record  name\n"}, {OutputFormat::Csv, "record,name\r\n"}, {OutputFormat::Json, "[]\n"}};
    for (const auto& [format, expected] : cases) {
        std::ostringstream out;
        WriteTable(out, empty, format);
        EXPECT_EQ(out.str(), expected);
    }
}

}  // namespace
}  // namespace kestrum::app::cli
