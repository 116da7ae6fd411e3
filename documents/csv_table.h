// CSV documents: reading a CSV file into a table of typed cells, the text of
// a cell, converting every present cell with a unit conversion, and writing
// the converted table. Pure functions apart from the file reading and
// writing; they keep no state and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "documents/unit_conversion.h"

namespace tessaly {

// The encryption side reads a user's file (UTF-8, Shift_JIS, cp932; blank
// lines are rows of missing cells); the decryption side reads an encrypted
// file (UTF-8 only; blank lines are skipped).
enum class csv_side { encryption, decryption };

// An integer cell. Magnitudes up to 2^64 - 1 are kept, so the sign lives apart.
struct csv_integer {
  bool negative = false;  // never set for zero
  std::uint64_t magnitude = 0;
  friend bool operator==(const csv_integer&, const csv_integer&) = default;
};

// The value of a present cell. Every cell of a column holds the same
// alternative: integer, float (double), boolean or text (the field as read).
using csv_value = std::variant<csv_integer, double, bool, std::string>;

struct csv_cell {
  std::size_t row = 0;
  std::size_t column = 0;
  csv_value value;
};

// R rows of C cells. Only the present cells are stored, in reading order (row
// by row, left to right); every other place is a missing cell. Rows of
// missing cells therefore cost nothing, however many a file holds.
struct csv_table {
  std::size_t row_count = 0;     // R, at least 1 in a table that was read
  std::size_t column_count = 0;  // C, at least 1 in a table that was read
  std::vector<csv_cell> cells;
};

enum class csv_read_status {
  ok,          // table holds the file
  unreadable,  // no encoding of the side reads it, or its structure is broken
  over_limit,  // encryption side: readable, and its cell texts hold more than
               // document_character_limit UTF-16 code units in all, so the
               // encoder would stop; the cells were not kept
};

struct csv_read_result {
  csv_read_status status = csv_read_status::unreadable;
  csv_table table;
};

// Reads the file at `path` by the rules of `side`. The file is read whole,
// then decoded and parsed piece by piece, so memory stays near the file's
// size; on the encryption side only the cells up to the character limit are
// kept (see over_limit).
csv_read_result read_csv_table(const std::string& path, csv_side side);

// Why a decoded text is no table; read_csv_table reports each as unreadable.
enum class csv_parse_status {
  ok,
  over_limit,      // as csv_read_status::over_limit
  no_record,       // no record at all (empty, or blank lines only)
  longer_record,   // a record after the first has more fields than the first
  unclosed_quote,  // a quoted field is still open at the end
};

struct csv_parse_result {
  csv_parse_status status = csv_parse_status::no_record;
  csv_table table;
};

// Parses decoded UTF-8 text (no byte-order mark) into a table: the field
// syntax, missing-value markers, blank lines by `side`, column types.
csv_parse_result parse_csv_text(std::string_view text, csv_side side);

// The text that the unit conversion receives for a present cell: canonical
// digits for an integer, the float text for a float, "True" or "False", or
// the field's own characters.
std::string cell_text(const csv_value& value);

// The converted table: the same shape, each present cell holding a text.
struct csv_text_cell {
  std::size_t row = 0;
  std::size_t column = 0;
  std::string text;
};

struct csv_output_table {
  std::size_t row_count = 0;
  std::size_t column_count = 0;
  std::vector<csv_text_cell> cells;  // reading order, as in csv_table
};

enum class csv_convert_status { converted, stopped };

struct csv_convert_result {
  csv_convert_status status = csv_convert_status::stopped;
  csv_output_table table;  // complete when converted, empty when stopped
};

// Calls `conversion` on the cell text of every present cell, row by row and
// left to right, and stops at the first limit error (nothing from the
// conversion): then the result is stopped and holds no table.
csv_convert_result convert_cells(const csv_table& table, const unit_conversion& conversion);

// The same with a conversion that sees the typed value, for callers that
// treat cells by their type (the decryption side refuses cells that are not
// text).
using csv_value_conversion = std::function<std::optional<std::string>(const csv_value& value)>;
csv_convert_result convert_cells(const csv_table& table, const csv_value_conversion& conversion);

// The bytes of the written file: UTF-8 byte-order mark, one record per row
// ending in CR LF, fields quoted when they hold a comma, double quote, CR or
// LF, and a lone missing cell of a one-column row written as "".
std::string format_csv_table(const csv_output_table& table);

enum class csv_write_status { ok, write_failed };

// Writes format_csv_table(table) to `path`: the file is complete or absent.
csv_write_status write_csv_table(const std::string& path, const csv_output_table& table);

}  // namespace tessaly
