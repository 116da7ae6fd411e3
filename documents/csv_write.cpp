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

}  // namespace

std::string format_csv_table(const csv_output_table& table) {
  std::string out = "\xEF\xBB\xBF";
  const std::size_t columns = table.column_count;
  auto cell = table.cells.begin();
  for (std::size_t row = 0; row < table.row_count; ++row) {
    const std::size_t record_start = out.size();
    // Field k is preceded by k commas; missing cells are the empty fields between.
    std::size_t commas = 0;
    for (; cell != table.cells.end() && cell->row == row; ++cell) {
      out.append(cell->column - commas, ',');
      commas = cell->column;
      append_field(out, cell->text);
    }
    if (columns > commas + 1) out.append(columns - 1 - commas, ',');
    // A record whose only field is empty would be a blank line, which a
    // reader skips or reads differently: write it as a quoted empty field.
    if (out.size() == record_start) out += "\"\"";
    out += "\r\n";
  }
  return out;
}

csv_write_status write_csv_table(const std::string& path, const csv_output_table& table) {
  return write_file_atomically(path, format_csv_table(table)) ? csv_write_status::ok
                                                              : csv_write_status::write_failed;
}

}  // namespace tessaly
