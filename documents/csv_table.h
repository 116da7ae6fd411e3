// CSV documents: reading a CSV file into a table of typed cells, the text of
// a cell, converting every present cell with a unit conversion, and writing
// the converted table. Pure functions apart from the file reading and
// writing; they keep no state and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "documents/csv_types.h"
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

// Cells of texts packed one after another into one buffer: for each, its
// place as the distance from the cell before (a byte or two in a table
// without gaps), the length of its text, then the text. A cell costs its
// text and about three bytes, however many cells a table holds. Cells are
// added and visited in reading order (row by row, left to right).
class csv_packed_cells {
 public:
  struct entry {
    std::size_t row = 0;
    std::size_t column = 0;
    std::string_view text;  // valid as long as the cells
  };

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = entry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = entry;

    iterator() = default;
    iterator(const char* at, const char* end);
    entry operator*() const { return current_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    void read_entry();
    const char* at_ = nullptr;    // the start of the current entry
    const char* next_ = nullptr;  // the start of the entry after it
    const char* end_ = nullptr;
    entry current_;
    std::size_t next_column_ = 0;  // the column after the current entry
  };

  // Adds a cell after every cell added so far.
  void push_back(const entry& cell);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  iterator begin() const { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  iterator end() const { return {bytes_.data() + bytes_.size(), bytes_.data() + bytes_.size()}; }

 private:
  std::string bytes_;
  std::size_t count_ = 0;
  std::size_t last_row_ = 0;     // of the last cell added
  std::size_t next_column_ = 0;  // the column after the last cell added
};

// The present cells of a table with the types of their columns: each cell
// is kept as its field's text, and its value is made from that text and
// the column's type when the cell is visited.
class csv_typed_cells {
 public:
  // Walks the packed texts and gives each cell with its value.
  class iterator : public csv_packed_cells::iterator {
   public:
    using value_type = csv_cell;
    using reference = csv_cell;

    iterator() = default;
    iterator(csv_packed_cells::iterator at, const csv_typed_cells* cells)
        : csv_packed_cells::iterator(at), cells_(cells) {}
    csv_cell operator*() const;
    iterator& operator++() {
      csv_packed_cells::iterator::operator++();
      return *this;
    }

   private:
    const csv_typed_cells* cells_ = nullptr;
  };

  csv_typed_cells() = default;
  csv_typed_cells(csv_packed_cells texts, std::vector<column_type> types)
      : texts_(std::move(texts)), types_(std::move(types)) {}

  std::size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }
  iterator begin() const { return {texts_.begin(), this}; }
  iterator end() const { return {texts_.end(), this}; }

 private:
  csv_packed_cells texts_;
  std::vector<column_type> types_;  // by column; a column without cells may lack one
};

// R rows of C cells. Only the present cells are stored, in reading order (row
// by row, left to right); every other place is a missing cell. Rows of
// missing cells therefore cost nothing, however many a file holds.
struct csv_table {
  std::size_t row_count = 0;     // R, at least 1 in a table that was read
  std::size_t column_count = 0;  // C, at least 1 in a table that was read
  csv_typed_cells cells;
  // The most bytes that the converted table can take when written, by the
  // side the table was read for: 1001 digits for each cell on the
  // encryption side, at most a quoted decoded text of 100 characters for an
  // encoded text on the decryption side and "Error" for any other cell.
  std::uint64_t written_size_bound = 0;
};

// A table written from a CSV file of `input_size` bytes takes at most this
// many bytes; a file whose table could take more is refused as unreadable.
// Every table of the program's own files keeps well within it: a blank line
// of one byte becomes a record of at most four ("" CR LF), and a cell of one
// character on the decryption side becomes "Error" and its comma.
inline constexpr std::uint64_t csv_written_size_factor = 4;
inline constexpr std::uint64_t csv_written_size_allowance = std::uint64_t{1} << 20;
constexpr std::uint64_t csv_written_size_limit(std::uint64_t input_size) {
  return csv_written_size_factor * input_size + csv_written_size_allowance;
}

enum class csv_read_status {
  ok,           // table holds the file
  unreadable,   // no encoding of the side reads it, or its structure is broken
  cannot_read,  // the file could not be opened or read whole
  over_limit,   // encryption side: readable, and its cell texts hold more than
                // document_character_limit UTF-16 code units in all, so the
                // encoder would stop; the cells were not kept
  too_large,    // readable, but its table written out could pass
                // csv_written_size_limit (blank lines or short records in a
                // file with a wide first record); nothing kept
};

struct csv_read_result {
  csv_read_status status = csv_read_status::unreadable;
  csv_table table;
};

// Reads the file at `path` by the rules of `side`. The file is read, decoded
// and parsed piece by piece, and the table keeps its cells packed, so memory
// stays below the file's size and a few bytes a cell; on the encryption
// side only the cells up to the character limit are kept (see over_limit).
// Only bytes that do not decode under one encoding move on to the next; a
// file that cannot be opened or read is unreadable.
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
using csv_text_cell = csv_packed_cells::entry;

struct csv_output_table {
  std::size_t row_count = 0;
  std::size_t column_count = 0;
  csv_packed_cells cells;  // reading order, as in csv_table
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

enum class csv_convert_write_status { written, stopped, write_failed };

// convert_cells and format_csv_table in one pass: each converted cell is
// formatted and handed to `write` (false: the piece could not be written)
// as soon as a piece is full, so neither the output table nor the file's
// bytes are ever held whole. On stopped and write_failed the pieces handed
// over so far are no complete table.
csv_convert_write_status convert_and_format_csv_table(
    const csv_table& table, const csv_value_conversion& conversion,
    const std::function<bool(std::string_view)>& write);

}  // namespace tessaly
