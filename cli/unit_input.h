// Reading one text unit or one encoded text from a stream, with a bound:
// reading stops as soon as the input can no longer be a unit that the
// command takes, so a huge or endless input costs neither memory nor time.
#pragma once

#include <iosfwd>
#include <string>

namespace tessaly {

enum class unit_input_status {
  ok,            // bytes holds the whole input (encode), or the unit (decode)
  unreadable,    // the stream failed
  invalid_utf8,  // encode: the input is not valid UTF-8
  too_long,      // encode: more than 100 UTF-16 units; decode: longer than an
                 // encoded text. The rest of the input was not read
};

struct unit_input {
  unit_input_status status = unit_input_status::unreadable;
  std::string bytes;
};

// The whole input as a text unit of strict UTF-8, its line ends read as a
// text file's (each CR LF and each lone CR become LF). Reads at most a few
// bytes past the most that 100 UTF-16 units can take (300 bytes).
unit_input read_text_unit(std::istream& in);

// The input without the ASCII white space around it. Stops at the first
// character when the unit begins with "E" (the decoder's "Error" then, all
// the rest being irrelevant), and as soon as the unit grows past the length
// of an encoded text; white space inside it counts as part of it. An input
// of more than 1 MiB, white space included, is too_long.
unit_input read_encoded_unit(std::istream& in);

}  // namespace tessaly
