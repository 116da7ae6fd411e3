/*
 * Turns a double into text in two steps: std::to_chars gives the shortest digits and a decimal
 * exponent, and the exponent then decides whether a point is placed among the digits or an
 * exponent is written out. The sign is split off first, so the layout code handles digits alone.
 */
#include "documents/csv_float_text.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tessaly {

std::string float_text(double value) {
  // The standard library finds the shortest round-trip digits; scientific
  // form gives them as d[.ddd]e±XX, which is reshaped here.
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::scientific);
  (void)error;  // 64 characters hold any double
  std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));

  std::string text;
  if (scientific.front() == '-') {
    text.push_back('-');
    scientific.remove_prefix(1);
  }
  const std::size_t e_at = scientific.find('e');
  std::string digits;  // the significant digits without the point
  for (char ch : scientific.substr(0, e_at)) {
    if (ch != '.') digits.push_back(ch);
  }
  // atoi takes the sign as well: "+16" gives 16 and "-05" gives -5.
  const int exponent = std::atoi(std::string(scientific.substr(e_at + 1)).c_str());

  // The sign is already written, so negative zero comes out as "-0.0".
  if (digits == "0") {
    text += "0.0";
  } else if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      text += "0.";
      // 0.00012 has digits "12" and exponent -4, so three zeros come before them.
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      // 1000.0 has the single digit "1" and exponent 3: whole is 4, so three zeros fill up the
      // integer part.
      if (digits.size() <= whole) {
        text += digits;
        text.append(whole - digits.size(), '0');
        text += ".0";
      } else {
        text.append(digits, 0, whole);
        text.push_back('.');
        text.append(digits, whole);
      }
    }
  } else {
    text.push_back(digits[0]);
    if (digits.size() > 1) {
      text.push_back('.');
      text.append(digits, 1);
    }
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // Pads to two digits, since to_string writes 5 as "5".
    if (magnitude < 10) text.push_back('0');
    text += std::to_string(magnitude);
  }
  return text;
}

}  // namespace tessaly
