#include <string>

#include "documents/csv_table.h"
#include "documents/csv_types.h"

namespace tessaly {
namespace {

// Seven bits a byte, the high bit set on every byte but the last.
void append_number(std::string& bytes, std::size_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<char>(value));
}

std::size_t read_number(const char*& at) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

// The value of a cell from its field's text and its column's type.
csv_value value_of(std::string_view text, column_type type) {
  switch (type) {
    case column_type::integer: {
      const field_class number = classify_field(text);
      return csv_integer{.negative = number.negative, .magnitude = number.magnitude};
    }
    case column_type::floating:
      return classify_field(text).number;
    case column_type::boolean:
      return classify_field(text).kind == field_kind::boolean_true;
    case column_type::text:
      break;
  }
  return std::string(text);
}

}  // namespace

// An entry: (column gap * 2 + whether a new row starts), the row distance
// when one does, the text's length, the text. The column gap counts from
// the column after the previous cell, or from 0 in a new row.
void csv_packed_cells::push_back(const entry& cell) {
  const std::size_t row_distance = cell.row - last_row_;
  const std::size_t gap = cell.column - (row_distance != 0 ? 0 : next_column_);
  append_number(bytes_, gap * 2 + (row_distance != 0 ? 1 : 0));
  if (row_distance != 0) append_number(bytes_, row_distance);
  append_number(bytes_, cell.text.size());
  bytes_.append(cell.text);
  last_row_ = cell.row;
  next_column_ = cell.column + 1;
  ++count_;
}

csv_packed_cells::iterator::iterator(const char* at, const char* end) : at_(at), end_(end) {
  read_entry();
}

csv_packed_cells::iterator& csv_packed_cells::iterator::operator++() {
  at_ = next_;
  read_entry();
  return *this;
}

void csv_packed_cells::iterator::read_entry() {
  next_ = at_;
  if (at_ == end_) return;
  const char* at = at_;
  const std::size_t head = read_number(at);
  std::size_t column = next_column_;
  if (head & 1) {
    current_.row += read_number(at);
    column = 0;
  }
  current_.column = column + head / 2;
  const std::size_t length = read_number(at);
  current_.text = std::string_view(at, length);
  next_ = at + length;
  next_column_ = current_.column + 1;
}

csv_cell csv_typed_cells::iterator::operator*() const {
  const csv_packed_cells::entry cell = csv_packed_cells::iterator::operator*();
  const std::vector<column_type>& types = cells_->types_;
  const column_type type = cell.column < types.size() ? types[cell.column] : column_type::text;
  return csv_cell{cell.row, cell.column, value_of(cell.text, type)};
}

}  // namespace tessaly
