#include "cipher/encoder.h"

#include <algorithm>
#include <climits>

#include "cipher/fillers.h"
#include "cipher/schedule.h"
#include "cipher/substitution.h"
#include "cipher/utf16.h"

namespace tessaly {
namespace {

// Rotation right by `rtnum`: the digit at unrotated position p is stored at
// p + shift, wrapping round the 1001 positions.
std::size_t rotation_shift(int rtnum) {
  return static_cast<std::size_t>(((rtnum % encoded_text_length) + encoded_text_length) %
                                  encoded_text_length);
}

}  // namespace

encode_result encode_text(std::string_view unit, const key_parameters& key, int& aacnt) {
  const std::u16string units = utf16_from_utf8(unit);
  // The unit counts toward the document before any test, also when refused.
  aacnt = static_cast<int>(std::min<long long>(
      static_cast<long long>(aacnt) + static_cast<long long>(units.size()), INT_MAX));
  if (aacnt > document_character_limit || units.size() > document_character_limit) {
    return {encode_status::limit_error, {}};
  }
  const int n = static_cast<int>(units.size());
  if (n == 0) return {encode_status::empty_marker, "0"};

  // Payload digits followed by filler digits: the schedule's source indices
  // point into this one string.
  std::string digits;
  append_payload_digits(units, digits);
  const int payload_count = static_cast<int>(digits.size());
  digits += make_filler_digits(digits, body_length - payload_count);

  const std::size_t shift = rotation_shift(key.rtnum);
  std::string stored(encoded_text_length, '0');
  auto put = [&](std::size_t position, char digit) {
    position += shift;
    if (position >= encoded_text_length) position -= encoded_text_length;
    stored[position] = digit;
  };
  put(0, static_cast<char>('0' + n / 100));
  put(1, static_cast<char>('0' + n / 10 % 10));
  put(2, static_cast<char>('0' + n % 10));
  const interleave_schedule& schedule = schedule_for(n, key.tobisu);
  for (int i = 0; i < body_length; ++i) put(3 + i, digits[schedule.sources[i]]);
  return {encode_status::encoded, std::move(stored)};
}

}  // namespace tessaly
