// Test helpers for the CSV tests: a table rendered as a grid of cell texts.
#pragma once

#include <string>
#include <vector>

#include "documents/csv_table.h"

namespace tessaly::csv_test {

inline const std::string missing = "<missing>";

using grid = std::vector<std::vector<std::string>>;

// Every place of the table, row by row: the cell text, or `missing`.
template <typename Table, typename TextOf>
grid render(const Table& table, TextOf text_of) {
  grid rows(table.row_count, std::vector<std::string>(table.column_count, missing));
  for (const auto& cell : table.cells) rows.at(cell.row).at(cell.column) = text_of(cell);
  return rows;
}

inline grid render(const csv_table& table) {
  return render(table, [](const csv_cell& cell) { return cell_text(cell.value); });
}

inline grid render(const csv_output_table& table) {
  return render(table, [](const csv_text_cell& cell) { return cell.text; });
}

}  // namespace tessaly::csv_test
