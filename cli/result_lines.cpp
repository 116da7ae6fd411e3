#include "cli/result_lines.h"

namespace tessaly {

std::string escaped_field(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char* form = path_character_form(c);
    if (form == nullptr) {
      out += c;
    } else {
      out += form;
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
    default:
      line = "error\t" + escaped_field(input) + '\t' + outcome_word(result.outcome);
      break;
  }
  for (const std::string* written : {&result.output_path, &result.copy_path}) {
    if (!written->empty()) line += '\t' + escaped_field(*written);
  }
  return line + '\n';
}

}  // namespace tessaly
