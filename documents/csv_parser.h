// The field syntax of CSV text, as a push parser over decoded UTF-8 that may
// arrive in pieces split anywhere. Fields are separated by commas; a record
// ends with CR LF, LF or CR; a field may be enclosed in double quotes, inside
// which "" stands for one quote and commas and line breaks are text. One
// parser per text; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Receives the records of a text in order.
class csv_record_sink {
 public:
  virtual ~csv_record_sink() = default;
  // One field of the current record, without its enclosing quotes.
  virtual void field(std::string_view text) = 0;
  // The current record, of at least one field, has ended.
  virtual void record_end() = 0;
  // A line with no character before its line end: no record.
  virtual void blank_line() = 0;
};

enum class csv_syntax_status { ok, unclosed_quote };

class csv_record_parser {
 public:
  explicit csv_record_parser(csv_record_sink& sink) : sink_(sink) {}

  // Parses the next piece of the text.
  void feed(std::string_view text);

  // Ends the text: closes the last record, if any. A line end that closed the
  // last record makes no further line. unclosed_quote when a quoted field is
  // still open.
  csv_syntax_status finish();

 private:
  enum class state {
    line_start,    // nothing of the current line read yet
    after_cr,      // a CR ended a record or blank line; an LF right after belongs to it
    field_start,   // right after a comma
    bare,          // inside a field without quotes
    quoted,        // inside a quoted field
    quoted_quote,  // a quote inside a quoted field: closing, or the first of ""
  };

  void end_field();
  void end_line(char line_end);

  csv_record_sink& sink_;
  state state_ = state::line_start;
  std::string field_;
};

}  // namespace tessaly
