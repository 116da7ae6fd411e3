#include "cli/result_lines.h"

namespace tessaly {

const char* path_character_form(char c) {
  switch (c) {
    case '/':
      return "\\";
    case '\t':
    case '\n':
    case '\r':
      return "?";
    default:
      return nullptr;
  }
}

std::string path_fields_help() {
  return "Paths are written with\n"
         "backslashes, as Windows writes them; a TAB, LF or CR, which no Windows file\n"
         "name holds, is written as ?.\n";
}

}  // namespace tessaly
