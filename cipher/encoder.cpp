#include "cipher/encoder.h"

#include <algorithm>
#include <climits>

#include "cipher/fillers.h"
#include "cipher/schedule.h"
#include "cipher/substitution.h"
#include "cipher/utf16.h"

namespace tessaly {
namespace {

// The last `rtnum` digits, in their order, move to the front.
std::string rotate_right(std::string_view layout, int rtnum) {
  const std::size_t shift = static_cast<std::size_t>(
      ((rtnum % encoded_text_length) + encoded_text_length) % encoded_text_length);
  std::string rotated;
  rotated.reserve(layout.size());
  rotated.append(layout.substr(layout.size() - shift));
  rotated.append(layout.substr(0, layout.size() - shift));
  return rotated;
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

  std::string payload;
  append_payload_digits(units, payload);
  const int payload_count = static_cast<int>(payload.size());
  const std::string fillers = make_filler_digits(payload, body_length - payload_count);

  std::string layout(encoded_text_length, '0');
  layout[0] = static_cast<char>('0' + n / 100);
  layout[1] = static_cast<char>('0' + n / 10 % 10);
  layout[2] = static_cast<char>('0' + n % 10);
  const interleave_schedule& schedule = schedule_for(n, key.tobisu);
  for (int i = 0; i < body_length; ++i) {
    const int source = schedule.sources[i];
    layout[3 + i] = source < payload_count ? payload[source] : fillers[source - payload_count];
  }
  return {encode_status::encoded, rotate_right(layout, key.rtnum)};
}

}  // namespace tessaly
