/*
 * Turns UTF-16 units into decimal digits, two for each hexadecimal digit, through one fixed table,
 * and reads a digit pair back through an inverse computed from that table at compile time. Both
 * directions therefore agree by construction.
 */
#include "cipher/substitution.h"

#include <array>

namespace tessaly {
namespace {

// Hexadecimal digits 0 to 9, a to f, in this order. Sixteen distinct codes.
constexpr std::array<std::string_view, 16> codes = {
    "37", "82", "15", "64", "90", "28", "53", "71", "46", "09", "33", "77", "12", "58", "85", "61",
};

// Index: the code read as a number 0 to 99; value: its hexadecimal digit or -1.
constexpr std::array<signed char, 100> make_inverse() {
  std::array<signed char, 100> inverse{};
  for (auto& entry : inverse) entry = -1;
  for (int hex = 0; hex < 16; ++hex) {
    inverse[(codes[hex][0] - '0') * 10 + (codes[hex][1] - '0')] = static_cast<signed char>(hex);
  }
  return inverse;
}

constexpr std::array<signed char, 100> inverse = make_inverse();

// A repeated code would overwrite an earlier entry of the inverse and leave fewer than 16
// non-negative ones.
constexpr bool codes_are_distinct() {
  int found = 0;
  for (signed char hex : inverse) found += hex >= 0;
  return found == 16;
}
static_assert(codes_are_distinct(), "the substitution codes must be pairwise distinct");

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The mask keeps the index inside the table for any int: 16 reads entry 0.
std::string_view code_of_hex_digit(int hex) { return codes[hex & 0xf]; }

int hex_digit_of_code(char first, char second) {
  // Checked before the arithmetic, so the index stays within 0 to 99.
  if (!is_digit(first) || !is_digit(second)) return -1;
  return inverse[(first - '0') * 10 + (second - '0')];
}

void append_payload_digits(std::u16string_view units, std::string& digits) {
  std::size_t at = digits.size();
  digits.resize(at + 8 * units.size());
  for (char16_t unit : units) {
    // For "a", 0x0061, the nibbles 0, 0, 6, 1 give "37375382".
    for (int shift = 12; shift >= 0; shift -= 4) {
      const std::string_view code = codes[(unit >> shift) & 0xf];
      digits[at++] = code[0];
      digits[at++] = code[1];
    }
  }
}

}  // namespace tessaly
