// The CSV reader takes any decoded text on either side: a table or a named
// failure, never a crash; a table it gives is always rectangular.
#include <cstdint>
#include <cstdlib>

#include "documents/csv_table.h"
#include "documents/text_encodings.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto text = tessaly::decode_strict(tessaly::text_encoding::utf8, tessaly::fuzz::as_text(data, size));
  if (!text) return 0;
  for (auto side : {tessaly::csv_side::encryption, tessaly::csv_side::decryption}) {
    tessaly::csv_parse_result r = tessaly::parse_csv_text(*text, side);
    if (r.status != tessaly::csv_parse_status::ok) continue;
    if (r.table.row_count == 0 || r.table.column_count == 0) std::abort();
    for (const tessaly::csv_cell& cell : r.table.cells) {
      if (cell.row >= r.table.row_count || cell.column >= r.table.column_count) std::abort();
      tessaly::cell_text(cell.value);
    }
  }
  return 0;
}
