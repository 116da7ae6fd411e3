/*
 * Builds a table from CSV text through csv_table_builder, and converts a table's cells to the
 * texts of an output table. The overload for unit_conversion turns each value into text with
 * cell_text and leaves the loop to the other one, so both stop at the first cell whose conversion
 * gives nothing.
 */
#include "documents/csv_table.h"

#include <type_traits>
#include <utility>

#include "documents/csv_float_text.h"
#include "documents/csv_table_builder.h"

namespace tessaly {

csv_parse_result parse_csv_text(std::string_view text, csv_side side) {
  csv_table_builder builder(side);
  builder.feed(text);
  return builder.finish();
}

std::string cell_text(const csv_value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using type = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<type, csv_integer>) {
          // The sign is stored apart from the magnitude: negative with magnitude 5 gives "-5".
          return (v.negative ? "-" : "") + std::to_string(v.magnitude);
        } else if constexpr (std::is_same_v<type, double>) {
          return float_text(v);
        } else if constexpr (std::is_same_v<type, bool>) {
          return v ? "True" : "False";
        } else {
          return v;
        }
      },
      value);
}

csv_convert_result convert_cells(const csv_table& table, const csv_value_conversion& conversion) {
  csv_convert_result result;
  csv_output_table& output = result.table;
  // The counts are copied because the cells alone do not give the table's size: missing cells have
  // no entry.
  output.row_count = table.row_count;
  output.column_count = table.column_count;
  for (const csv_cell& cell : table.cells) {
    const std::optional<std::string> converted = conversion(cell.value);
    if (!converted) return csv_convert_result{};  // stopped, nothing kept
    output.cells.push_back({cell.row, cell.column, *converted});
  }
  result.status = csv_convert_status::converted;
  return result;
}

csv_convert_result convert_cells(const csv_table& table, const unit_conversion& conversion) {
  // Naming csv_value_conversion selects the overload above.
  return convert_cells(table, csv_value_conversion([&](const csv_value& value) {
                         return conversion(cell_text(value));
                       }));
}

}  // namespace tessaly
