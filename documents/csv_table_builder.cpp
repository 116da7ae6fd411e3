#include "documents/csv_table_builder.h"

#include <utility>

#include "cipher/encoder.h"

namespace tessaly {

namespace {

// The length that the encoder counts: UTF-16 code units of valid UTF-8.
std::size_t utf16_length(std::string_view text) {
  std::size_t length = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) ++length;  // a character starts here
    if (byte >= 0xF0) ++length;           // above U+FFFF: a surrogate pair
  }
  return length;
}

// The fewest UTF-16 code units that the cell text of this field can have,
// whatever type its column gets. Integers and decimals may shrink ("007"
// gives "7") or grow ("12" gives "12.0"), but never to nothing; every other
// field keeps its length (a boolean word has the length of "True" or "False").
std::size_t shortest_cell_text(std::string_view text, field_kind kind) {
  if (kind == field_kind::integer || kind == field_kind::decimal) return 1;
  return utf16_length(text);
}

// Turns a cell that holds its field's text into the value of its column's type.
void settle_value(csv_value& value, field_kind kind, column_type type) {
  switch (type) {
    case column_type::integer: {
      const field_class number = classify_field(std::get<std::string>(value));
      value = csv_integer{.negative = number.negative, .magnitude = number.magnitude};
      break;
    }
    case column_type::floating:
      value = classify_field(std::get<std::string>(value)).number;
      break;
    case column_type::boolean:
      value = kind == field_kind::boolean_true;
      break;
    case column_type::text:
      break;
  }
}

}  // namespace

void csv_table_builder::records::field(std::string_view text) {
  if (failure != csv_parse_status::ok) return;
  const std::size_t column = field_index++;
  if (column_count != 0 && column >= column_count) {
    failure = csv_parse_status::longer_record;
    return;
  }
  if (over_limit || is_missing_marker(text)) return;

  const field_class kind = classify_field(text);
  if (side == csv_side::encryption) {
    text_length_bound += shortest_cell_text(text, kind.kind);
    if (text_length_bound > static_cast<std::size_t>(document_character_limit)) {
      over_limit = true;
      cells = {};
      kinds = {};
      columns = {};
      return;
    }
  }
  column_state& state = columns[column];
  ++state.present;
  state.summary.add(kind.kind);
  cells.push_back(csv_cell{row_count, column, std::string(text)});
  kinds.push_back(kind.kind);
}

void csv_table_builder::records::record_end() {
  if (failure != csv_parse_status::ok) return;
  if (column_count == 0) column_count = field_index;
  field_index = 0;
  ++row_count;
}

void csv_table_builder::records::blank_line() {
  // Encryption side: a row of missing cells, also before the first record
  // (such rows get the column count of the first record). Decryption side:
  // no row at all.
  if (failure != csv_parse_status::ok) return;
  if (side == csv_side::encryption) ++row_count;
}

csv_table_builder::csv_table_builder(csv_side side) : records_(side), parser_(records_) {}

void csv_table_builder::feed(std::string_view text) {
  if (!failed()) parser_.feed(text);
}

csv_parse_result csv_table_builder::finish() {
  csv_parse_result result;
  if (!failed() && parser_.finish() == csv_syntax_status::unclosed_quote) {
    records_.failure = csv_parse_status::unclosed_quote;
  }
  if (failed()) {
    result.status = records_.failure;
    return result;
  }
  if (records_.column_count == 0) {
    result.status = csv_parse_status::no_record;
    return result;
  }
  if (records_.over_limit) {
    result.status = csv_parse_status::over_limit;
    return result;
  }

  csv_table& table = result.table;
  table.row_count = records_.row_count;
  table.column_count = records_.column_count;
  std::unordered_map<std::size_t, column_type> types;
  for (const auto& [column, state] : records_.columns) {
    types.emplace(column, state.summary.type(state.present < table.row_count));
  }
  table.cells = std::move(records_.cells);
  for (std::size_t i = 0; i < table.cells.size(); ++i) {
    csv_cell& cell = table.cells[i];
    settle_value(cell.value, records_.kinds[i], types[cell.column]);
  }
  records_.kinds = {};
  result.status = csv_parse_status::ok;
  return result;
}

}  // namespace tessaly
