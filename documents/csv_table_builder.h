// Builds a csv_table from the records of a CSV text: the first record fixes
// the column count, missing-value markers become missing cells, blank lines
// count by side, and the column types are settled at the end. Text may be fed
// in pieces, so a reader can decode a file piece by piece. One builder per
// text; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // column types are known, and beside them what each field holds.
    std::vector<csv_cell> cells;
    std::vector<field_kind> kinds;
    struct column_state {
      std::size_t present = 0;  // cells that are not missing
      column_summary summary;
    };
    std::unordered_map<std::size_t, column_state> columns;  // columns with a present cell
  };

  records records_;
  csv_record_parser parser_;
};

}  // namespace tessaly
