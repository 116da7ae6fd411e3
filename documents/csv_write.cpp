#include <functional>
#include <string>
#include <string_view>

#include "documents/csv_table.h"
#include "documents/file_io.h"

namespace tessaly {

namespace {

void append_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char ch : text) {
    if (ch == '"') out.push_back('"');
    out.push_back(ch);
  }
  out.push_back('"');
}

// Formats a table cell by cell, in reading order, and hands the bytes on in
// pieces of about `piece_size`, so that a table of many rows never lies in
// memory as a whole file.
class csv_formatter {
 public:
  using sink = std::function<bool(std::string_view)>;

  csv_formatter(std::size_t row_count, std::size_t column_count, sink out)
      : rows_(row_count), columns_(column_count), out_(std::move(out)) {
    buffer_ = "\xEF\xBB\xBF";
  }

  // The next present cell: rows before it are written whole first.
  void cell(std::size_t row, std::size_t column, std::string_view text) {
    while (row_ < row) end_row();
    const std::size_t before = buffer_.size();
    buffer_.append(column - commas_, ',');
    commas_ = column;
    append_field(buffer_, text);
    row_empty_ = row_empty_ && buffer_.size() == before;
    flush_when_full();
  }

  // Writes the rows after the last cell; false when a piece was refused.
  bool finish() {
    while (row_ < rows_) end_row();
    flush();
    return ok_;
  }

 private:
  static constexpr std::size_t piece_size = std::size_t{1} << 16;

  void end_row() {
    if (columns_ > commas_ + 1) {
      buffer_.append(columns_ - 1 - commas_, ',');
      row_empty_ = false;
    }
    // A record whose only field is empty would be a blank line, which a
    // reader skips or reads differently: write it as a quoted empty field.
    if (row_empty_) buffer_ += "\"\"";
    buffer_ += "\r\n";
    ++row_;
    commas_ = 0;
    row_empty_ = true;
    flush_when_full();
  }

  void flush_when_full() {
    if (buffer_.size() >= piece_size) flush();
  }

  void flush() {
    ok_ = ok_ && out_(buffer_);
    buffer_.clear();
  }

  std::size_t rows_;
  std::size_t columns_;
  sink out_;
  std::string buffer_;
  std::size_t row_ = 0;     // the row being written
  std::size_t commas_ = 0;  // field k of a row is preceded by k commas
  bool row_empty_ = true;   // nothing of the row written yet
  bool ok_ = true;
};

}  // namespace

std::string format_csv_table(const csv_output_table& table) {
  std::string out;
  csv_formatter formatter(table.row_count, table.column_count, [&](std::string_view piece) {
    out += piece;
    return true;
  });
  for (const csv_text_cell& cell : table.cells) formatter.cell(cell.row, cell.column, cell.text);
  formatter.finish();
  return out;
}

csv_write_status write_csv_table(const std::string& path, const csv_output_table& table) {
  return write_file_atomically(path, format_csv_table(table)) ? csv_write_status::ok
                                                              : csv_write_status::write_failed;
}

csv_convert_write_status convert_and_format_csv_table(
    const csv_table& table, const csv_value_conversion& conversion,
    const std::function<bool(std::string_view)>& write) {
  csv_formatter formatter(table.row_count, table.column_count, write);
  for (const csv_cell& cell : table.cells) {
    const std::optional<std::string> converted = conversion(cell.value);
    if (!converted) return csv_convert_write_status::stopped;
    formatter.cell(cell.row, cell.column, *converted);
  }
  if (!formatter.finish()) return csv_convert_write_status::write_failed;
  return csv_convert_write_status::written;
}

}  // namespace tessaly
