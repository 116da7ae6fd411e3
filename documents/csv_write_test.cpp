/*
 * Checks the CSV writer by its exact bytes, by parsing its output again and by writing to a real
 * folder. table_of turns a small grid into the list of present cells that the writer takes,
 * leaving out those equal to `missing`; render turns a parsed table back into a grid for
 * comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/csv_table.h"
#include "tests/core/csv_test_support.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using csv_test::grid;
using csv_test::missing;
using csv_test::render;

const std::string bom = "\xEF\xBB\xBF";

// Takes the width from the first row, so rows must be equally long. Cells go in by row, then
// column, because the formatter only moves forward: a cell behind its position would make the
// comma count wrap.
csv_output_table table_of(const grid& rows) {
  csv_output_table table;
  table.row_count = rows.size();
  table.column_count = rows.empty() ? 0 : rows[0].size();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] != missing) table.cells.push_back({r, c, rows[r][c]});
    }
  }
  return table;
}

TEST(CsvWriteTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {" spaced out ", " spaced out "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"l1\nl2", "\"l1\nl2\""},
      {"l1\r\nl2", "\"l1\r\nl2\""},
      {"a\rb", "\"a\rb\""},
      {"'single' ;tab\t", "'single' ;tab\t"},
      {"日本語", "日本語"},
  };
  for (const auto& [text, field] : cases) {
    SCOPED_TRACE(text);
    // The second cell shows that the separator stays outside the closing quote.
    EXPECT_EQ(format_csv_table(table_of({{text, "x"}})), bom + field + ",x\r\n");
  }
}

// Commas depend on the column count, not on the cells present: "d" alone in three columns gives
// "d,,", and "f" in the last column gives ",,f".
TEST(CsvWriteTest, RecordsAndMissingCells) {
  const std::vector<std::pair<grid, std::string>> cases = {
      {{{"a", "b", "c"}, {"d", missing, missing}}, "a,b,c\r\nd,,\r\n"},
      {{{"a", "b", "c"}, {missing, missing, missing}, {missing, missing, "f"}},
       "a,b,c\r\n,,\r\n,,f\r\n"},
      {{{missing, "b", missing}}, ",b,\r\n"},
      {{{"a"}, {missing}, {"c"}}, "a\r\n\"\"\r\nc\r\n"},  // no blank line in a one-column file
      {{{missing}}, "\"\"\r\n"},
      {{{""}, {"b"}}, "\"\"\r\nb\r\n"},  // an empty text alone in its record, too
  };
  for (const auto& [rows, body] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(format_csv_table(table_of(rows)), bom + body);
  }
}

TEST(CsvWriteTest, WhatIsWrittenReadsBackCellForCell) {
  // 1001 digits with a leading zero: a detour through a number would change the text.
  const std::string digits = "0" + std::string(999, '7') + "1";  // an encoded text
  const std::vector<grid> tables = {
      {{digits, missing, "x,y"}, {missing, missing, missing}, {"say \"hi\"", "l1\r\nl2", " s "}},
      {{digits}, {missing}, {missing}, {"a\rb"}},
      {{missing, digits}, {digits, missing}},
  };
  for (const grid& rows : tables) {
    const std::string bytes = format_csv_table(table_of(rows));
    // The mark is cut off here, so the parser sees the records alone.
    const csv_parse_result back =
        parse_csv_text(std::string_view(bytes).substr(bom.size()), csv_side::decryption);
    ASSERT_EQ(back.status, csv_parse_status::ok);
    EXPECT_EQ(render(back.table), rows);
  }
}

TEST(CsvWriteTest, WritesTheFileOrReportsTheFailure) {
  testing::temp_folder folder;
  const csv_output_table table = table_of({{"a", missing}, {missing, "b"}});
  const std::string path = folder.file("out.csv");
  ASSERT_EQ(write_csv_table(path, table), csv_write_status::ok);
  EXPECT_EQ(testing::read_bytes(path), bom + "a,\r\n,b\r\n");
  // The temporary file is created in the target's own folder, so a missing folder fails before a
  // byte is written.
  EXPECT_EQ(write_csv_table(folder.file("no such folder/out.csv"), table),
            csv_write_status::write_failed);
  // Also shows that the successful write left no temporary name behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace tessaly
