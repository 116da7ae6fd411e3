/*
 * Gives escaped_field its two-character escapes for whatever would split a field or line.
 */
#include "cli/result_lines.h"

namespace tessaly {

const char* path_character_form(char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    // Doubled, so a literal backslash before "t" never reads as an escaped TAB.
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

std::string path_fields_help() {
  return "In paths, TAB, LF, CR and backslash are written as \\t, \\n, \\r and \\\\.\n";
}

}  // namespace tessaly
