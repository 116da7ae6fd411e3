#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

struct read_case {
  const char* name;
  std::string bytes;
  csv_side side;
  csv_read_status status;
  grid cells;  // when ok
};

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(CsvReadTest, EncodingsByteOrderMarkAndFailures) {
  const auto enc = csv_side::encryption;
  const auto dec = csv_side::decryption;
  const std::string sjis_test = "\x83\x65\x83\x58\x83\x67";  // テスト in Shift_JIS
  const std::string invalid_everywhere = "\x81 ";            // a lead byte without its trail
  const std::vector<read_case> cases = {
      {"UTF-8 byte-order mark is skipped",
       "\xEF\xBB\xBF"
       "a,b\r\n",
       enc,
       csv_read_status::ok,
       {{"a", "b"}}},
      {"byte-order mark on the decryption side",
       "\xEF\xBB\xBF"
       "a\r\n",
       dec,
       csv_read_status::ok,
       {{"a"}}},
      {"a mark after the start is text",
       "a\n\xEF\xBB\xBF"
       "b\n",
       dec,
       csv_read_status::ok,
       {{"a"},
        {"\xEF\xBB\xBF"
         "b"}}},
      {"Shift_JIS when UTF-8 fails",
       sjis_test + ",1\r\n",
       enc,
       csv_read_status::ok,
       {{"テスト", "1"}}},
      {"Shift_JIS before cp932: 81 60 is U+301C",
       "\x81\x60\n",
       enc,
       csv_read_status::ok,
       {{"\u301C"}}},
      {"cp932 when Shift_JIS fails",
       "\x87\x40,\x81\x60\n",
       enc,
       csv_read_status::ok,
       {{"①", "\uFF5E"}}},
      {"decryption side reads UTF-8 only", sjis_test + "\n", dec, csv_read_status::unreadable, {}},
      {"invalid in every encoding",
       "a," + invalid_everywhere + "\n",
       enc,
       csv_read_status::unreadable,
       {}},
      {"empty file", "", enc, csv_read_status::unreadable, {}},
      {"only a byte-order mark", "\xEF\xBB\xBF", enc, csv_read_status::unreadable, {}},
      {"only blank lines", "\r\n\r\n", enc, csv_read_status::unreadable, {}},
      {"second record longer", "a\nb,c\n", enc, csv_read_status::unreadable, {}},
      {"unclosed quote", "a,\"b\n", dec, csv_read_status::unreadable, {}},
      {"over the limit", repeat("a\n", 101), enc, csv_read_status::over_limit, {}},
      // The whole file is judged before the limit: a fault after it still
      // makes the file unreadable.
      {"invalid bytes after the limit",
       repeat("a\n", 101) + invalid_everywhere,
       enc,
       csv_read_status::unreadable,
       {}},
      {"Shift_JIS after the limit",
       repeat("a\n", 101) + sjis_test,
       enc,
       csv_read_status::over_limit,
       {}},
  };
  testing::temp_folder folder;
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.name);
    const csv_read_result result = read_csv_table(folder.write("in.csv", c.bytes), c.side);
    ASSERT_EQ(result.status, c.status);
    if (c.status == csv_read_status::ok) {
      EXPECT_EQ(render(result.table), c.cells);
    }
  }
  EXPECT_EQ(read_csv_table(folder.file("missing.csv"), enc).status, csv_read_status::cannot_read);
  EXPECT_EQ(read_csv_table(folder.path(), enc).status, csv_read_status::cannot_read);
}

// The file is decoded in pieces; these files are far larger than one piece
// and put multi-byte characters and line ends on every possible boundary.
TEST(CsvReadTest, LargeFilesReadAsTheirWholeText) {
  testing::temp_folder folder;

  std::string text;  // UTF-8, quoted line breaks, many rows of missing cells
  for (int i = 0; i < 20000; ++i) {
    text += i % 997 == 0 ? "\"日本\r\n語\",😀x,\"a\"\"b\"\r\n" : ",,\r\n";
  }
  const csv_read_result read = read_csv_table(folder.write("big.csv", text), csv_side::decryption);
  const csv_parse_result parsed = parse_csv_text(text, csv_side::decryption);
  ASSERT_EQ(read.status, csv_read_status::ok);
  ASSERT_EQ(parsed.status, csv_parse_status::ok);
  EXPECT_EQ(read.table.row_count, 20000u);
  EXPECT_EQ(render(read.table), render(parsed.table));

  // Shift_JIS with no byte below 0x40 for 180 KB: read whole, decoded right.
  const std::string sjis_field = repeat("\x83\x65\x83\x58\x83\x67", 30000);
  EXPECT_EQ(
      read_csv_table(folder.write("sjis.csv", sjis_field + "\r\n"), csv_side::encryption).status,
      csv_read_status::over_limit);
  const std::string sjis_rows = repeat("\x83\x65,\x83\x58\r\n", 30000);
  EXPECT_EQ(read_csv_table(folder.write("rows.csv", sjis_rows), csv_side::encryption).status,
            csv_read_status::over_limit);
  EXPECT_EQ(
      read_csv_table(folder.write("bad.csv", sjis_rows + "\x81 "), csv_side::encryption).status,
      csv_read_status::unreadable);

  // Rows of missing cells cost nothing on either side.
  const std::string blank = "x\n" + std::string(1 << 20, '\n');
  const csv_read_result blanks =
      read_csv_table(folder.write("blank.csv", blank), csv_side::encryption);
  ASSERT_EQ(blanks.status, csv_read_status::ok);
  EXPECT_EQ(blanks.table.row_count, (1u << 20) + 1);
  EXPECT_EQ(blanks.table.cells.size(), 1u);
}

// The size of what the file routines write for a table: 1001 digits for
// each cell on the encryption side, "Error" for each cell of one character
// on the decryption side.
std::uintmax_t converted_size(const csv_table& table, csv_side side) {
  std::uintmax_t size = 0;
  const csv_convert_write_status status = convert_and_format_csv_table(
      table,
      [&](const csv_value&) {
        return std::optional<std::string>(side == csv_side::encryption ? std::string(1001, '7')
                                                                       : std::string("Error"));
      },
      [&](std::string_view piece) {
        size += piece.size();
        return true;
      });
  EXPECT_EQ(status, csv_convert_write_status::written);
  return size;
}

TEST(CsvReadTest, TablesWrittenPastFourTimesTheirFileAreRefused) {
  testing::temp_folder folder;
  const std::string wide = std::string(999, ',') + "x\n";
  struct Case {
    const char* name;
    std::string bytes;
    csv_side side;
    csv_read_status status;
  };
  const Case cases[] = {
      // Each blank line or short record would be a record of 1000 fields.
      {"blank lines", wide + std::string(3000, '\n'), csv_side::encryption,
       csv_read_status::too_large},
      {"short records", wide + repeat(",\n", 3000), csv_side::decryption,
       csv_read_status::too_large},
      {"few blank lines", wide + std::string(300, '\n'), csv_side::encryption, csv_read_status::ok},
      // The edge cases of the program's own inputs stay within the bound.
      {"one column of blank lines", "x\n" + std::string(1 << 20, '\n'), csv_side::encryption,
       csv_read_status::ok},
      {"one-character cells", repeat("a,a,a,a\n", 1 << 18), csv_side::decryption,
       csv_read_status::ok},
      {"one column of one character", repeat("a\n", 1 << 19), csv_side::decryption,
       csv_read_status::ok},
      {"one hundred cells", repeat("1\n", 100), csv_side::encryption, csv_read_status::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = folder.write("in.csv", c.bytes);
    const csv_read_result read = read_csv_table(input, c.side);
    ASSERT_EQ(read.status, c.status);
    if (read.status != csv_read_status::ok) continue;
    const std::uintmax_t written = converted_size(read.table, c.side);
    EXPECT_LE(written, read.table.written_size_bound);
    EXPECT_LE(written, csv_written_size_limit(c.bytes.size()));
  }
}

}  // namespace
}  // namespace tessaly
