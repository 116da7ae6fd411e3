// CSV text of any bytes, on both sides: a table or a named failure, never a
// crash; a table is rectangular; fed in two pieces the text gives what it
// gives whole; and a table that the decryption side reads, written back out,
// reads back with the same shape and the same cell texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "documents/csv_table.h"
#include "documents/csv_table_builder.h"
#include "fuzz/fuzz_input.h"

namespace {

using tessaly::csv_parse_status;
using tessaly::csv_side;
using tessaly::csv_table;

std::vector<std::tuple<std::size_t, std::size_t, std::string>> texts_of(const csv_table& table) {
  std::vector<std::tuple<std::size_t, std::size_t, std::string>> texts;
  for (const auto& cell : table.cells) {
    texts.emplace_back(cell.row, cell.column, tessaly::cell_text(cell.value));
  }
  return texts;
}

bool rectangular(const csv_table& table) {
  if (table.row_count == 0 || table.column_count == 0) return false;
  for (const auto& cell : table.cells) {
    if (cell.row >= table.row_count || cell.column >= table.column_count) return false;
  }
  return true;
}

bool same(const csv_table& a, const csv_table& b) {
  return a.row_count == b.row_count && a.column_count == b.column_count &&
         texts_of(a) == texts_of(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = tessaly::fuzz::as_text(data + 1, size - 1);
  const std::size_t split = data[0] % size;  // where the text is cut in two
  for (csv_side side : {csv_side::encryption, csv_side::decryption}) {
    const tessaly::csv_parse_result whole = tessaly::parse_csv_text(text, side);
    tessaly::csv_table_builder builder(side);
    builder.feed(text.substr(0, split));
    builder.feed(text.substr(split));
    const tessaly::csv_parse_result pieces = builder.finish();
    if (whole.status != pieces.status) std::abort();
    if (whole.status != csv_parse_status::ok) continue;
    if (!rectangular(whole.table) || !same(whole.table, pieces.table)) std::abort();
    if (side != csv_side::decryption) continue;

    const tessaly::csv_convert_result unchanged = tessaly::convert_cells(
        whole.table, [](const std::string& unit) { return std::optional<std::string>(unit); });
    const std::string bytes = tessaly::format_csv_table(unchanged.table);
    const tessaly::csv_parse_result back =
        tessaly::parse_csv_text(std::string_view(bytes).substr(3), csv_side::decryption);
    if (back.status != csv_parse_status::ok || !same(back.table, whole.table)) std::abort();
  }
  return 0;
}
