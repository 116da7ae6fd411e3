/*
 * Hands out the process's own cin, cout and cerr, so bytes pass through without conversion.
 */
#include <iostream>

#include "cli/standard_streams.h"

namespace tessaly {

text_streams open_text_streams(bool) { return {std::cin, std::cout, std::cerr}; }

// The encoding is fixed, so announced text changes nothing.
void expect_output(std::string_view) {}

std::string input_encoding_name() { return "UTF-8"; }

std::string stream_encodings_help() {
  return "Standard input, output and errors carry UTF-8 (--utf8 changes nothing here).\n";
}

}  // namespace tessaly
