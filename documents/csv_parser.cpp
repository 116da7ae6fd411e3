/*
 * Splits text into fields with a state machine whose state_ and field_ last from one feed to the
 * next, so a piece may end inside a field, between CR and LF or between two quotes. Text gathers
 * in field_ and goes to the sink at a comma or line end; finish closes what the last piece left
 * open.
 */
#include "documents/csv_parser.h"

namespace tessaly {

namespace {

bool ends_bare_field(char ch) { return ch == ',' || ch == '\r' || ch == '\n'; }

}  // namespace

// The sink gets a view of field_, which is cleared right after, so it must copy what it wants to
// keep.
void csv_record_parser::end_field() {
  sink_.field(field_);
  field_.clear();
}

void csv_record_parser::end_line(char line_end) {
  state_ = line_end == '\r' ? state::after_cr : state::line_start;
}

void csv_record_parser::feed(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char ch = text[i];
    switch (state_) {
      case state::after_cr:
        // Only an LF is consumed here; any other character is looked at again as the start of a
        // line, so a second CR makes a blank line.
        state_ = state::line_start;
        if (ch == '\n') ++i;
        break;

      case state::line_start:
      case state::field_start:
        // A quote opens a quoted field only as its first character; in a bare field it is plain
        // text.
        if (ch == '"') {
          state_ = state::quoted;
          ++i;
        } else if (ch == ',') {
          end_field();
          state_ = state::field_start;
          ++i;
        } else if (ch == '\r' || ch == '\n') {
          // After a comma the line end closes one more, empty field: "a," gives "a" and "".
          if (state_ == state::line_start) {
            sink_.blank_line();
          } else {
            end_field();
            sink_.record_end();
          }
          end_line(ch);
          ++i;
        } else {
          state_ = state::bare;  // the character is taken by the bare state
        }
        break;

      case state::bare: {
        std::size_t j = i;
        while (j < n && !ends_bare_field(text[j])) ++j;
        field_.append(text.substr(i, j - i));
        i = j;
        // When the piece runs out first, the field stays open and the next feed appends to it.
        if (i < n) {
          end_field();
          if (text[i] == ',') {
            state_ = state::field_start;
          } else {
            sink_.record_end();
            end_line(text[i]);
          }
          ++i;
        }
        break;
      }

      case state::quoted: {
        std::size_t j = i;
        while (j < n && text[j] != '"') ++j;
        field_.append(text.substr(i, j - i));
        i = j;
        if (i < n) {
          state_ = state::quoted_quote;
          ++i;
        }
        break;
      }

      case state::quoted_quote:
        if (ch == '"') {
          field_.push_back('"');
          state_ = state::quoted;
          ++i;
        } else {
          // The quote closed the field. Characters that follow before the
          // next comma or line end continue the field's text.
          state_ = state::bare;
        }
        break;
    }
  }
}

csv_syntax_status csv_record_parser::finish() {
  switch (state_) {
    case state::line_start:
    case state::after_cr:
      break;
    // With no more text to come, a quote in quoted_quote was the closing one, and a trailing comma
    // still yields its empty field.
    case state::field_start:
    case state::bare:
    case state::quoted_quote:
      end_field();
      sink_.record_end();
      break;
    case state::quoted:
      return csv_syntax_status::unclosed_quote;
  }
  state_ = state::line_start;
  return csv_syntax_status::ok;
}

}  // namespace tessaly
