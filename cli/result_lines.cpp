#include "cli/result_lines.h"

namespace tessaly {

std::string escaped_field(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (const char* form = path_character_form(c)) {
      out += form;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      // The other control characters (ESC among them) would reach a
      // terminal as commands: they are written as \xHH.
      static constexpr char digits[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::string result_line(const std::string& input, const file_result& result) {
  std::string line;
  switch (result.outcome) {
    case file_outcome::written:
      line = "ok\t" + escaped_field(input);
      break;
    case file_outcome::not_an_file:
      line = "skipped\t" + escaped_field(input) + '\t' + outcome_word(result.outcome);
      break;
    case file_outcome::unreadable:
    case file_outcome::limit:
    case file_outcome::unsupported_kind:
    case file_outcome::undecodable:
    case file_outcome::write_failed:
    case file_outcome::out_of_memory:
    case file_outcome::program_damaged:
      line = "error\t" + escaped_field(input) + '\t' + outcome_word(result.outcome);
      break;
  }
  for (const std::string* written : {&result.output_path, &result.copy_path}) {
    if (!written->empty()) line += '\t' + escaped_field(*written);
  }
  return line + '\n';
}

}  // namespace tessaly
