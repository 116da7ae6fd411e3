#include "cli/result_lines.h"

#include "cipher/utf8.h"

namespace tessaly {
namespace {

void append_hex_byte(char c, std::string& out) {
  static constexpr char digits[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

}  // namespace

std::string escaped_field(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // A name that is not UTF-8 (a Shift_JIS name from an archive): its
      // bytes that are no part of a UTF-8 character are written as \xHH, so
      // that every line is UTF-8 and names the file unambiguously.
      const utf8_character character = utf8_character_at(text, i);
      if (character.well_formed) {
        out += text.substr(i, character.length);
      } else {
        for (std::size_t k = 0; k < character.length; ++k) append_hex_byte(text[i + k], out);
      }
      i += character.length;
      continue;
    }
    if (const char* form = path_character_form(c)) {
      out += form;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      // The other control characters (ESC among them) would reach a
      // terminal as commands: they are written as \xHH.
      append_hex_byte(c, out);
    } else {
      out += c;
    }
    ++i;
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
