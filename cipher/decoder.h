// The decoder: an encoded text back to its text unit. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "cipher/key_parameters.h"

namespace tessaly {

enum class decode_status {
  decoded,       // text holds the decoded unit (UTF-8); "0" gives the empty text
  error_marker,  // the unit began with "E"; text is "Error"
  invalid,       // not an encoded text under this key; text is "Error"
};

struct decode_result {
  decode_status status;
  std::string text;
};

// Refuses (invalid) anything but exactly 1001 ASCII digits, a header of 000
// or above 100, filler digits other than the ones the encoder makes for the
// payload, a digit pair that is no code of the substitution table, and a
// lone or misordered surrogate: what it decodes, the encoder makes again
// from the text under the same key. The empty marker "0" decodes to "".
decode_result decode_text(std::string_view unit, const key_parameters& key);

// White space that an editor or a shell puts around the digits of a stored
// encoded text (space, TAB, LF, CR, FF, VT) is no part of it.
bool is_white_space_around_digits(char c);
std::string_view without_surrounding_white_space(std::string_view stored);

}  // namespace tessaly
