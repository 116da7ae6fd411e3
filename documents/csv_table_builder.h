// Builds a csv_table from the records of a CSV text: the first record fixes
// the column count, missing-value markers become missing cells, blank lines
// count by side, and the column types are settled at the end. Text may be fed
// in pieces, so a reader can decode a file piece by piece. One builder per
// text; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/csv_parser.h"
#include "documents/csv_table.h"
#include "documents/csv_types.h"

namespace tessaly {

class csv_table_builder {
 public:
  explicit csv_table_builder(csv_side side);

  // Parses the next piece of the decoded text.
  void feed(std::string_view text);
  // True once the text can no longer make a table (a longer record); more
  // feeding changes nothing.
  bool failed() const { return records_.failure != csv_parse_status::ok; }
  // Ends the text and gives the table or the reason there is none.
  csv_parse_result finish();

 private:
  // Receives the parser's records; kept apart so the builder's own interface
  // stays small.
  struct records : csv_record_sink {
    explicit records(csv_side side) : side(side) {}
    void field(std::string_view text) override;
    void record_end() override;
    void blank_line() override;

    csv_side side;
    csv_parse_status failure = csv_parse_status::ok;
    std::size_t column_count = 0;  // 0 until the first record has ended
    std::size_t row_count = 0;
    std::size_t field_index = 0;  // within the current record
    // Encryption side: a lower bound of the UTF-16 length of the cell texts
    // so far. Once it passes the document limit the encoder is sure to stop,
    // so no further cell is kept and the kept ones are dropped.
    std::size_t text_length_bound = 0;
    bool over_limit = false;
    // The present cells so far, each holding its field's text until the
    // column types are known.
    csv_packed_cells cells;
    // What the present cells of each column hold, and whether a marker made
    // one of its cells missing. Two bytes a column.
    struct column_state {
      column_summary summary;
      bool has_marker = false;
    };
    std::vector<column_state> columns;
    // The fewest fields of any row so far (a blank row has none): every
    // column from there on has a missing cell.
    std::size_t fewest_fields = static_cast<std::size_t>(-1);
    // The most bytes that the converted cells so far can take when written.
    std::uint64_t cells_written_bound = 0;
  };

  records records_;
  csv_record_parser parser_;
};

}  // namespace tessaly
