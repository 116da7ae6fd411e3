// The substitution table that the encoder and the decoder share: each of the
// 16 hexadecimal digits has a code of two decimal digits. A constant of the
// program, the same in every installation; changing it makes every text
// encrypted before undecodable. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// The two-digit code of the hexadecimal digit `hex` (0 to 15).
std::string_view code_of_hex_digit(int hex);

// The hexadecimal digit (0 to 15) whose code is `first` `second`, or -1 when
// the pair is no code of the table (also for characters other than digits).
int hex_digit_of_code(char first, char second);

// Appends the 8 payload digits of every UTF-16 unit of `units`: the unit as
// four hexadecimal digits, most significant first, each replaced by its code.
void append_payload_digits(std::u16string_view units, std::string& digits);

}  // namespace tessaly
