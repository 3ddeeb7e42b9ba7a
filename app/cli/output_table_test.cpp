/*
 * Pins the exact output of the table writers by comparing whole strings, so a change in padding,
 * line ends or JSON indentation fails here. One small sample table goes through all three formats,
 * and an empty one through text and JSON.
 */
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

TEST(WriteTable, TheThreeForms) {
    const std::pair<OutputFormat, std::string> cases[] = {
        {OutputFormat::Text,
         "record  name       age  hidden\n"
         "     3  Di \"Five\"   26  yes\n"
         "    12  Ed              no\n"},
        {OutputFormat::Csv, "record,name,age,hidden\r\n3,\"Di \"\"Five\"\"\",26,yes\r\n12,Ed,,no\r\n"},
        {OutputFormat::Json,
         "[\n  {\n    \"record\": 3,\n    \"name\": \"Di \\\"Five\\\"\",\n    \"age\": 26,\n    \"hidden\": true\n  },\n"
         "  {\n    \"record\": 12,\n    \"name\": \"Ed\",\n    \"age\": null,\n    \"hidden\": false\n  }\n]\n"},
    };
    // In the text form the nine characters of Di "Five" set the width of the name column, and the
    // empty age of the second row leaves blanks so that "no" still lines up under "hidden".
    for (const auto& [format, expected] : cases) {
        std::ostringstream out;
        WriteTable(out, Sample(), format);
        EXPECT_EQ(out.str(), expected);
    }
}

TEST(WriteTable, AnEmptyTableIsItsHeaderOrAnEmptyArray) {
    const Table empty{{"record", "name"}, {}};
    std::ostringstream text, json;
    WriteTable(text, empty, OutputFormat::Text);
    WriteTable(json, empty, OutputFormat::Json);
    EXPECT_EQ(text.str(), "record  name\n");
    EXPECT_EQ(json.str(), "[]\n");
}

}  // namespace
}  // namespace kestrum::app::cli
