// What a CSV field holds: a missing-value marker, an integer, a decimal
// number, a boolean word or other text; and the column type that the present
// cells of a column give. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaly {

// The 18 texts that mark a missing cell, compared exactly: the empty field,
// "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND",
// "1.#QNAN", "<NA>", "N/A", "NA", "NULL", "NaN", "n/a", "nan", "null".
bool is_missing_marker(std::string_view field);

enum class field_kind {
  integer,         // sign and ASCII digits, from -2^63 to 2^64 - 1
  beyond_integer,  // sign and ASCII digits outside that range
  decimal,         // a decimal number that is no integer, within double range
  boolean_true,    // "True", "TRUE" or "true"
  boolean_false,   // "False", "FALSE" or "false"
  other,           // anything else, the words for infinity included
};

struct field_class {
  field_kind kind = field_kind::other;
  bool negative = false;        // integer: below zero
  std::uint64_t magnitude = 0;  // integer: absolute value
  double number = 0.0;          // integer and decimal: the nearest double
};

// Classifies a field that is not a missing-value marker. Numbers may have
// spaces (U+0020) around them; boolean words may not. A decimal number is
// [+-] digits with at most one "." (at least one digit), then optionally
// e|E [+-] digits. A decimal whose value overflows the double range, or
// underflows to zero from a nonzero value, is other: its column stays text,
// so no character of it is lost.
field_class classify_field(std::string_view field);

enum class column_type : unsigned char { integer, floating, boolean, text };

// Summarises the present cells of one column as they are read. One byte,
// since a table keeps one for each of its columns.
class column_summary {
 public:
  void add(field_kind kind);
  // The column's type, given whether it has a missing cell.
  column_type type(bool has_missing_cell) const;

 private:
  bool all_integer_ : 1 = true;  // every present cell an integer within range
  bool all_number_ : 1 = true;   // every present cell a decimal number (integers included)
  bool all_boolean_ : 1 = true;
  bool any_beyond_ : 1 = false;  // some integer outside the 64-bit range
};

}  // namespace tessaly
