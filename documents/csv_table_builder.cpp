#include "documents/csv_table_builder.h"

#include <algorithm>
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

// The most bytes that a present cell can take once converted and written:
// 1001 digits on the encryption side; on the decryption side a decoded text
// of at most 100 UTF-16 units (300 bytes), its quotes doubled and the field
// quoted, for a field as long as an encoded text, and "Error" for any other.
std::uint64_t written_cell_bound(std::string_view text, csv_side side) {
  constexpr std::uint64_t longest_decoded =
      3 * static_cast<std::uint64_t>(document_character_limit);
  if (side == csv_side::encryption) return encoded_text_length;
  if (text.size() == static_cast<std::size_t>(encoded_text_length)) return 2 * longest_decoded + 2;
  return 5;
}

}  // namespace

void csv_table_builder::records::field(std::string_view text) {
  if (failure != csv_parse_status::ok) return;
  const std::size_t column = field_index++;
  if (column_count != 0 && column >= column_count) {
    failure = csv_parse_status::longer_record;
    return;
  }
  if (over_limit) return;
  if (column >= columns.size()) columns.resize(column + 1);
  if (is_missing_marker(text)) {
    columns[column].has_marker = true;
    return;
  }

  const field_class kind = classify_field(text);
  if (side == csv_side::encryption) {
    text_length_bound += shortest_cell_text(text, kind.kind);
    if (text_length_bound > static_cast<std::size_t>(document_character_limit)) {
      over_limit = true;
      cells = {};
      columns = {};
      return;
    }
  }
  columns[column].summary.add(kind.kind);
  // The decryption side decodes text cells and refuses all others, so a
  // field longer than an encoded text can only give "Error": it is kept cut
  // (at a character boundary) with a control character in place of the
  // rest, which no encoded text and no number holds. Its kind above was
  // taken from the whole field, and the cut text, read again, keeps it.
  const std::size_t longest = static_cast<std::size_t>(encoded_text_length);
  if (side == csv_side::decryption && text.size() > longest + 1) {
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::string kept = std::string(text.substr(0, cut)) + '\x01';
    cells.push_back({row_count, column, kept});
  } else {
    cells.push_back({row_count, column, text});
  }
  cells_written_bound += written_cell_bound(text, side);
}

void csv_table_builder::records::record_end() {
  if (failure != csv_parse_status::ok) return;
  if (column_count == 0) column_count = field_index;
  fewest_fields = std::min(fewest_fields, field_index);
  field_index = 0;
  ++row_count;
}

void csv_table_builder::records::blank_line() {
  // Encryption side: a row of missing cells, also before the first record
  // (such rows get the column count of the first record). Decryption side:
  // no row at all.
  if (failure != csv_parse_status::ok) return;
  if (side == csv_side::encryption) {
    ++row_count;
    fewest_fields = 0;
  }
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
  std::vector<column_type> types(records_.columns.size());
  for (std::size_t column = 0; column < types.size(); ++column) {
    const records::column_state& state = records_.columns[column];
    const bool has_missing_cell = state.has_marker || column >= records_.fewest_fields;
    types[column] = state.summary.type(has_missing_cell);
  }
  records_.columns = {};
  table.cells = csv_typed_cells(std::move(records_.cells), std::move(types));
  // Byte-order mark; per row the commas, the line end and at most a quoted
  // empty field; then the cells.
  const std::uint64_t rows = table.row_count;
  const std::uint64_t row_bytes = static_cast<std::uint64_t>(table.column_count) + 3;
  table.written_size_bound = rows > (UINT64_MAX - records_.cells_written_bound - 3) / row_bytes
                                 ? UINT64_MAX  // no file is that large
                                 : 3 + rows * row_bytes + records_.cells_written_bound;
  result.status = csv_parse_status::ok;
  return result;
}

}  // namespace tessaly
