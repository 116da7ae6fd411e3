/*
 * Turns "/" into the Windows separator and TAB, LF and CR into "?"; a backslash takes the default
 * branch and stays single.
 */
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
  return "Paths are written with backslashes, as Windows writes them; a TAB, LF or CR,\n"
         "which no Windows file name holds, is written as ?.\n";
}

}  // namespace tessaly
