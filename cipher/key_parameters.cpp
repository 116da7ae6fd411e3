#include "cipher/key_parameters.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

namespace tessaly {
namespace {

// The code points of UTF-8 `text`; nothing when it is not well-formed.
std::optional<std::vector<UChar32>> code_points(std::string_view text) {
  std::vector<UChar32> points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return std::nullopt;
    points.push_back(c);
  }
  return points;
}

// The decimal value of `digits` with white space around it ignored; nothing
// when anything else than decimal digits remains, or nothing at all. Any
// Unicode decimal digit counts, full-width ones included.
std::optional<int> decimal_value(const UChar32* begin, const UChar32* end) {
  while (begin != end && u_isUWhiteSpace(*begin)) ++begin;
  while (end != begin && u_isUWhiteSpace(*(end - 1))) --end;
  if (begin == end) return std::nullopt;
  int value = 0;
  for (const UChar32* c = begin; c != end; ++c) {
    if (u_charType(*c) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
    value = value * 10 + u_charDigitValue(*c);
  }
  return value;
}

}  // namespace

std::optional<key_parameters> make_key_parameters(std::string_view key_string) {
  // Positions and lengths count characters, not bytes: a byte-order mark or
  // a Japanese character is one character.
  const std::optional<std::vector<UChar32>> key = code_points(key_string);
  if (!key || key->size() < 12) return std::nullopt;
  const UChar32* chars = key->data();
  auto last_two = decimal_value(chars + key->size() - 2, chars + key->size());
  auto rotation = decimal_value(chars + 9, chars + 12);
  if (!last_two || !rotation) return std::nullopt;
  key_parameters key_values{*last_two + 9, *rotation};
  if (key_values.tobisu < 1 || key_values.rtnum < 0 || key_values.rtnum > 1000) return std::nullopt;
  return key_values;
}

}  // namespace tessaly
