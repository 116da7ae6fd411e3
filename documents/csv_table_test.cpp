/*
 * Feeds literal CSV texts to parse_csv_text and compares the resulting tables, drawn as grids of
 * cell texts, with expected ones. The limit tests go on to convert_cells with the real encoder
 * wrapped as a unit conversion, whose character count lives in the calling test and runs on from
 * cell to cell. The last test takes encoded cells through format_csv_table and the decryption-side
 * parser back to their texts. Everything happens in memory, so opening, decoding and writing files
 * play no part here.
 */
#include "documents/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "tests/core/csv_test_support.h"

namespace tessaly {
namespace {

using csv_test::grid;
using csv_test::missing;
using csv_test::render;

// One file of a single column, and the text that each of its cells must give once the whole column
// has its type.
struct typing_case {
  const char* name;
  std::string csv;
  std::vector<std::string> column;  // the cell texts of the one column, top to bottom
};

// One-column files: each line is one cell of the column.
TEST(CsvTableTest, ColumnTypesGiveTheseCellTexts) {
  // The type belongs to the column, so a neighbour can change what a field gives: "007" gives "7"
  // beside "012" but stays "007" beside "abc". A missing cell turns integers into floats, so "12"
  // above a blank line gives "12.0". The integer range ends at 18446744073709551615; one more
  // makes the column text. A float has the precision of a double, which is why 12345678901234567
  // ends in 68 when printed.
  const std::vector<typing_case> cases = {
      // clang-format off
      {"integers lose leading zeros", "007\n012\n", {"7", "12"}},
      {"sign and spaces dropped", "+5\n-0\n 42 \n-17\n", {"5", "0", "42", "-17"}},
      {"quoting does not change the type", "\"12\"\n3\n", {"12", "3"}},
      {"64-bit signed limits", "9223372036854775807\n-9223372036854775808\n",
       {"9223372036854775807", "-9223372036854775808"}},
      {"unsigned 64-bit range counts as integer", "18446744073709551615\n-1\n",
       {"18446744073709551615", "-1"}},
      {"integer and text make text", "007\nabc\n", {"007", "abc"}},
      {"integer with missing cell is float", "12\n\n", {"12.0", missing}},
      {"integer with marker is float", "12\nNA\n-3\n", {"12.0", missing, "-3.0"}},
      {"quoted empty field is missing too", "1\n\"\"\n", {"1.0", missing}},
      {"integer and decimal make float", "1\n2.5\n", {"1.0", "2.5"}},
      {"decimal forms", "1.50\n1e3\n.5\n1.\n-1.5e-7\n 2E+02 \n",
       {"1.5", "1000.0", "0.5", "1.0", "-1.5e-07", "200.0"}},
      {"large integer in float column", "12345678901234567\n0.5\n",
       {"1.2345678901234568e+16", "0.5"}},
      {"float text limits", "0.0001\n0.00001\n1e16\n9999999999999998.0\n",
       {"0.0001", "1e-05", "1e+16", "9999999999999998.0"}},
      {"unsigned range with missing cell is float", "18446744073709551615\nNA\n",
       {"1.8446744073709552e+19", missing}},
      {"beyond 64 bits makes text", "18446744073709551616\n1\n",
       {"18446744073709551616", "1"}},
      {"below 64 bits makes text", "-9223372036854775809\n1\n", {"-9223372036854775809", "1"}},
      {"beyond 64 bits keeps every character", "0001\n000123456789012345678901234567890\n",
       {"0001", "000123456789012345678901234567890"}},
      {"beyond 64 bits beside a decimal makes text", "2.5\n99999999999999999999\n",
       {"2.5", "99999999999999999999"}},
      {"booleans in any listed case", "true\nFALSE\nTrue\nfalse\n", {"True", "False", "True", "False"}},
      {"boolean with missing cell", "TRUE\nnull\n", {"True", missing}},
      {"boolean words take no spaces", " true\nfalse\n", {" true", "false"}},
      {"boolean and number make text", "True\n1\n", {"True", "1"}},
      {"text keeps its spaces", " 12 \nabc\n", {" 12 ", "abc"}},
      {"no words for infinity", "inf\n1\n", {"inf", "1"}},
      {"Infinity is text", "Infinity\n-inf\n", {"Infinity", "-inf"}},
      {"overflowing decimal stays text", "1e400\n1.5\n", {"1e400", "1.5"}},
      {"underflowing decimal stays text", "1e-400\n1.5\n", {"1e-400", "1.5"}},
      {"subnormal decimal is a float", "5e-324\n1.5\n", {"5e-324", "1.5"}},
      {"not numbers", "1 000\n1e\n.\n+\n1.2.3\n0x10\n", {"1 000", "1e", ".", "+", "1.2.3", "0x10"}},
      {"hex digits and signs alone are text", "--1\n+-1\n", {"--1", "+-1"}},
  };
  // clang-format on
  for (const typing_case& c : cases) {
    SCOPED_TRACE(c.name);
    const csv_parse_result result = parse_csv_text(c.csv, csv_side::encryption);
    // The fatal form ends the whole test at a text that does not parse, because its table would
    // hold nothing worth comparing; the mismatches below let the remaining cases run.
    ASSERT_EQ(result.status, csv_parse_status::ok);
    grid expected;
    // A grid is a list of rows, so each expected text becomes a row of one cell.
    for (const std::string& text : c.column) expected.push_back({text});
    EXPECT_EQ(render(result.table), expected);
  }
}

TEST(CsvTableTest, ColumnsAreTypedEachOnTheirOwn) {
  // The last field is 2^64, one past the integer range, so the fourth column is text with or
  // without the "x" above it. In the second column 2.5 makes the 1 a float, while the first stays
  // integer.
  const csv_parse_result result =
      parse_csv_text("007,1,true,x\n012,2.5,FALSE,18446744073709551616\n", csv_side::encryption);
  ASSERT_EQ(result.status, csv_parse_status::ok);
  EXPECT_EQ(render(result.table),
            (grid{{"7", "1.0", "True", "x"}, {"12", "2.5", "False", "18446744073709551616"}}));
  // The iterator makes each cell when it is visited and returns it by value, so the cells are
  // gathered here to be reached by index.
  const std::vector<csv_cell> cells(result.table.cells.begin(), result.table.cells.end());
  ASSERT_EQ(cells.size(), 8u);
  // Equal texts do not prove equal types, since "7" could also be a text cell. The first four
  // cells in reading order are row 0, one from each column, so they cover all four alternatives.
  EXPECT_TRUE(std::holds_alternative<csv_integer>(cells[0].value));
  EXPECT_TRUE(std::holds_alternative<double>(cells[1].value));
  EXPECT_TRUE(std::holds_alternative<bool>(cells[2].value));
  EXPECT_TRUE(std::holds_alternative<std::string>(cells[3].value));
}

TEST(CsvTableTest, EveryMissingValueMarkerQuotedOrNotIsMissing) {
  const std::vector<std::string> markers = {
      "",        "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND",
      "1.#QNAN", "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "n/a",  "nan",  "null"};
  for (const std::string& marker : markers) {
    SCOPED_TRACE(marker);
    for (const std::string& field : {marker, "\"" + marker + "\""}) {
      // The neighbours x and y keep the line from being blank when the marker is empty: "x,,y" is
      // a record with a missing middle cell, whereas an empty line would be a row of its own.
      const csv_parse_result result = parse_csv_text("x," + field + ",y\n", csv_side::encryption);
      ASSERT_EQ(result.status, csv_parse_status::ok);
      EXPECT_EQ(render(result.table), (grid{{"x", missing, "y"}}));
    }
  }
  // Near misses: markers match exactly, including case and spaces, so each of these stays a text
  // cell with its characters unchanged.
  const std::vector<std::string> values = {"Null", " NA",     "NA ", "na",   "NAN", "Nan",
                                           "#n/a", "N/A N/A", "nil", "None", "-"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const csv_parse_result result = parse_csv_text(value + "\n", csv_side::encryption);
    ASSERT_EQ(result.status, csv_parse_status::ok);
    EXPECT_EQ(render(result.table), (grid{{value}}));
  }
}

// One text read by both sides. The two grids differ only in the cases with blank lines, which are
// rows on the encryption side and nothing on the decryption side.
struct shape_case {
  const char* name;
  std::string csv;
  grid encryption;  // the table read on the encryption side
  grid decryption;  // the table read on the decryption side
};

TEST(CsvTableTest, RecordsFieldsAndBlankLines) {
  // Blank lines ahead of the first record are counted before the width is known, and get their two
  // missing cells once "a,b" has fixed it. A line holding only "" is different: it is a record of
  // one empty field, so the decryption side keeps it as well and pads it to the full width.
  const std::vector<shape_case> cases = {
      {"shorter record padded",
       "a,b,c\nd,e\n",
       {{"a", "b", "c"}, {"d", "e", missing}},
       {{"a", "b", "c"}, {"d", "e", missing}}},
      {"blank line between records",
       "a,b,c\n\nd,e,f\n",
       {{"a", "b", "c"}, {missing, missing, missing}, {"d", "e", "f"}},
       {{"a", "b", "c"}, {"d", "e", "f"}}},
      {"blank lines before the first record",
       "\n\r\na,b\n",
       {{missing, missing}, {missing, missing}, {"a", "b"}},
       {{"a", "b"}}},
      {"blank line at the end", "a\n\n", {{"a"}, {missing}}, {{"a"}}},
      {"last line end makes no row", "a\r\nb\r\n", {{"a"}, {"b"}}, {{"a"}, {"b"}}},
      {"no final line end", "a\nb", {{"a"}, {"b"}}, {{"a"}, {"b"}}},
      {"CR LF, CR and LF all end records",
       "a\r\nb\rc\nd",
       {{"a"}, {"b"}, {"c"}, {"d"}},
       {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"CR CR is a blank line", "a\r\rb\r", {{"a"}, {missing}, {"b"}}, {{"a"}, {"b"}}},
      {"quoted empty field is no blank line",
       "a,b\n\"\"\n",
       {{"a", "b"}, {missing, missing}},
       {{"a", "b"}, {missing, missing}}},
      {"trailing comma is an empty field",
       "a,\nb,c\n",
       {{"a", missing}, {"b", "c"}},
       {{"a", missing}, {"b", "c"}}},
      {"spaces belong to the field", " a , b \n", {{" a ", " b "}}, {{" a ", " b "}}},
      {"quoted commas, quotes and line breaks",
       "\"x,y\",\"say \"\"hi\"\"\",\"l1\r\nl2\nl3\rl4\"\r\n",
       {{"x,y", "say \"hi\"", "l1\r\nl2\nl3\rl4"}},
       {{"x,y", "say \"hi\"", "l1\r\nl2\nl3\rl4"}}},
      {"characters after a closing quote continue the field",
       "\"ab\"cd,e\n",
       {{"abcd", "e"}},
       {{"abcd", "e"}}},
      {"a quote inside a bare field is text",
       "ab\"cd,e\"\n",
       {{"ab\"cd", "e\""}},
       {{"ab\"cd", "e\""}}},
      {"a space before a quote makes the field bare",
       " \"a\",b\n",
       {{" \"a\"", "b"}},
       {{" \"a\"", "b"}}},
      {"a line of one space is a record",
       "a,b\n \n",
       {{"a", "b"}, {" ", missing}},
       {{"a", "b"}, {" ", missing}}},
      {"UTF-8 text",
       "日本語,ｶﾅ\n😀,x\n",
       {{"日本語", "ｶﾅ"}, {"😀", "x"}},
       {{"日本語", "ｶﾅ"}, {"😀", "x"}}},
  };
  for (const shape_case& c : cases) {
    SCOPED_TRACE(c.name);
    const csv_parse_result encryption = parse_csv_text(c.csv, csv_side::encryption);
    ASSERT_EQ(encryption.status, csv_parse_status::ok);
    EXPECT_EQ(render(encryption.table), c.encryption);
    const csv_parse_result decryption = parse_csv_text(c.csv, csv_side::decryption);
    ASSERT_EQ(decryption.status, csv_parse_status::ok);
    EXPECT_EQ(render(decryption.table), c.decryption);
  }
}

TEST(CsvTableTest, TextsThatMakeNoTable) {
  // Blank lines alone never fix a column count, so they give no_record even on the encryption
  // side, which counts them as rows. In "c,d," the trailing comma starts a third, empty field, one
  // more than the first record has. In "b"" the doubled quote stands for a quote character, so the
  // field is still open when the text ends.
  const std::vector<std::pair<std::string, csv_parse_status>> cases = {
      {"", csv_parse_status::no_record},
      {"\n", csv_parse_status::no_record},
      {"\r\n\r\n\n", csv_parse_status::no_record},
      {"a\nb,c\n", csv_parse_status::longer_record},
      {"a,b\n\nc,d,e", csv_parse_status::longer_record},
      {"a,b\nc,d,\n", csv_parse_status::longer_record},
      {"\"abc\n", csv_parse_status::unclosed_quote},
      {"a,\"b\"\"\n", csv_parse_status::unclosed_quote},
      {"a\n\"", csv_parse_status::unclosed_quote},
  };
  for (const auto& [csv, status] : cases) {
    SCOPED_TRACE(csv);
    for (csv_side side : {csv_side::encryption, csv_side::decryption}) {
      EXPECT_EQ(parse_csv_text(csv, side).status, status);
    }
  }
}

// Shared by the encoder below and the decoding step of the round trip, which must work with the
// same parameters.
const key_parameters key{.tobisu = 23, .rtnum = 417};

// The returned function holds a reference to aacnt, so the caller's variable must outlive it; the
// count adds up over all cells of a document. A limit error becomes nothing, which is the sign for
// convert_cells to stop.
unit_conversion encoder(int& aacnt) {
  return [&aacnt](const std::string& unit) -> std::optional<std::string> {
    encode_result result = encode_text(unit, key, aacnt);
    if (result.status == encode_status::limit_error) return std::nullopt;
    return std::move(result.digits);
  };
}

// Whether the encoder stops the document at the limit: already when it is
// read, or when its cells are converted.
bool stops_at_limit(const std::string& csv) {
  // Reading counts only a lower bound of the cell texts, so it may report over_limit only when the
  // encoder is sure to stop. Texts that grow with their column's type can pass here and be stopped
  // in the conversion below.
  const csv_parse_result read = parse_csv_text(csv, csv_side::encryption);
  if (read.status == csv_parse_status::over_limit) return true;
  // Not the fatal form, which needs a function returning void.
  EXPECT_EQ(read.status, csv_parse_status::ok);
  int aacnt = 0;
  return convert_cells(read.table, encoder(aacnt)).status == csv_convert_status::stopped;
}

// Fields are joined as they are, without quoting, so they must hold no comma, quote or line break.
// An empty field gives a blank line.
std::string lines(const std::vector<std::string>& fields) {
  std::string csv;
  for (const std::string& field : fields) csv += field + "\n";
  return csv;
}

TEST(CsvTableTest, TheLimitCountsCellTextsExactly) {
  const std::string forty(40, 'x');
  std::string smileys;  // 50 characters above U+FFFF: 100 code units
  for (int i = 0; i < 50; ++i) smileys += "\U0001F600";
  // The pairs sit on both sides of 100 code units: 40 + 40 + 20 passes, 40 + 40 + 21 stops. With
  // the NA making the column float, 25 fields of "12" give 25 * 4 = 100 and pass, while 26 give
  // 104. Reading counts just one unit for each of those 26, so it is the encoder that stops them.
  const std::vector<std::pair<std::string, bool>> cases = {
      {lines({forty, forty, std::string(20, 'y')}), false},
      {lines({forty, forty, std::string(21, 'y')}), true},
      {lines(std::vector<std::string>(100, "a")), false},
      {lines(std::vector<std::string>(101, "a")), true},
      {lines({forty, "NA", "", forty, "null", std::string(20, 'y')}),
       false},  // missing cells add nothing
      {lines({smileys}), false},
      {lines({smileys + "a"}), true},
      // Fields of 200 characters that read as the integer 7: one character each.
      {lines(std::vector<std::string>(3, std::string(199, '0') + "7")), false},
      // A float column's texts grow: "12" becomes "12.0".
      {lines(std::vector<std::string>(25, "12")) + "NA\n", false},
      {lines(std::vector<std::string>(26, "12")) + "NA\n", true},
  };
  for (const auto& [csv, stops] : cases) {
    // Some of these files run to hundreds of bytes, so the trace shows only the start.
    SCOPED_TRACE(csv.substr(0, 60));
    EXPECT_EQ(stops_at_limit(csv), stops);
  }
}

TEST(CsvTableTest, ReadingStopsKeepingCellsOnceTheLimitIsSureButChecksTheStructureToTheEnd) {
  // Each cell adds one to the bound, so the last of the 101 passes the limit.
  const std::string many = lines(std::vector<std::string>(101, "a"));
  const csv_parse_result over = parse_csv_text(many, csv_side::encryption);
  EXPECT_EQ(over.status, csv_parse_status::over_limit);
  EXPECT_TRUE(over.table.cells.empty());
  EXPECT_EQ(parse_csv_text(many, csv_side::decryption).status,
            csv_parse_status::ok);  // no limit there
  // A broken structure outranks the limit: the field count is checked before the builder looks at
  // over_limit, and finish reports an open quote first.
  EXPECT_EQ(parse_csv_text(many + "b,c\n", csv_side::encryption).status,
            csv_parse_status::longer_record);
  EXPECT_EQ(parse_csv_text(many + "\"b\n", csv_side::encryption).status,
            csv_parse_status::unclosed_quote);
}

TEST(CsvTableTest, EncodedCellsDecodeToTheCellTexts) {
  // The empty field in the second row makes the first column float, so 007 is encoded as "7.0".
  const csv_parse_result read =
      parse_csv_text("007,1,true,\"a,b\"\n,2.5,FALSE,NA\n", csv_side::encryption);
  ASSERT_EQ(read.status, csv_parse_status::ok);
  int aacnt = 0;
  const csv_convert_result encoded = convert_cells(read.table, encoder(aacnt));
  ASSERT_EQ(encoded.status, csv_convert_status::converted);
  // The sum is 21. The quotes around a,b are syntax and do not count, and the two missing cells
  // never reach the encoder.
  EXPECT_EQ(aacnt, 3 + 3 + 4 + 3 + 3 + 5);  // "7.0", "1.0", "True", "a,b", "2.5", "False"
  for (const csv_text_cell& cell : encoded.table.cells) {
    EXPECT_EQ(cell.text.size(), static_cast<std::size_t>(encoded_text_length));
  }
  // Through the file's bytes, as the decryption side reads them.
  const std::string bytes = format_csv_table(encoded.table);
  // The parser takes text without a byte-order mark, so the three bytes that format_csv_table puts
  // first are cut off.
  const csv_parse_result back =
      parse_csv_text(std::string_view(bytes).substr(3), csv_side::decryption);
  ASSERT_EQ(back.status, csv_parse_status::ok);
  // The string parameter selects the overload that passes cell texts rather than typed values.
  // This conversion always returns a text, so it cannot stop the table.
  const csv_convert_result decoded = convert_cells(back.table, [](const std::string& unit) {
    return std::optional<std::string>(decode_text(unit, key).text);
  });
  ASSERT_EQ(decoded.status, csv_convert_status::converted);
  // What comes back is the text of the typed cell, "7.0" and "True", not the field as first
  // written, and the missing cells keep their places.
  EXPECT_EQ(render(decoded.table),
            (grid{{"7.0", "1.0", "True", "a,b"}, {missing, "2.5", "False", missing}}));
}

}  // namespace
}  // namespace tessaly
