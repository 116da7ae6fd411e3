#include "cipher/decoder.h"

#include "cipher/encoder.h"
#include "cipher/fillers.h"
#include "cipher/schedule.h"
#include "cipher/substitution.h"
#include "cipher/utf16.h"

namespace tessaly {
namespace {

decode_result refused() { return {decode_status::invalid, "Error"}; }

bool all_ascii_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

decode_result decode_text(std::string_view unit, const key_parameters& key) {
  if (!unit.empty() && unit.front() == 'E') return {decode_status::error_marker, "Error"};
  if (unit == "0") return {decode_status::decoded, {}};  // the empty marker of an empty unit
  if (unit.size() != encoded_text_length || !all_ascii_digits(unit)) return refused();

  // Undo the rotation: the first `rtnum` digits go back to the end. Read in
  // place, so that a wrong key's header is refused without copying.
  const std::size_t shift = static_cast<std::size_t>(
      ((key.rtnum % encoded_text_length) + encoded_text_length) % encoded_text_length);
  auto layout = [&](std::size_t i) { return unit[(shift + i) % encoded_text_length]; };

  const int n = (layout(0) - '0') * 100 + (layout(1) - '0') * 10 + (layout(2) - '0');
  if (n < 1 || n > document_character_limit) return refused();
  // The first two payload digits never move: a wrong key mostly fails here,
  // before its schedule is looked up.
  if (hex_digit_of_code(layout(3), layout(4)) < 0) return refused();

  const interleave_schedule& schedule = schedule_for(n, key.tobisu);
  const int payload_count = schedule.payload_count;
  std::string payload(payload_count, '0');
  std::string fillers(body_length - payload_count, '0');
  for (int i = 0; i < body_length; ++i) {
    const int source = schedule.sources[i];
    if (source < payload_count) {
      payload[source] = layout(3 + i);
    } else {
      fillers[source - payload_count] = layout(3 + i);
    }
  }
  std::u16string units(n, u'\0');
  for (int u = 0; u < n; ++u) {
    unsigned value = 0;
    for (int h = 0; h < 4; ++h) {
      const int pair = 8 * u + 2 * h;
      const int hex = hex_digit_of_code(payload[pair], payload[pair + 1]);
      if (hex < 0) return refused();
      value = value << 4 | static_cast<unsigned>(hex);
    }
    units[u] = static_cast<char16_t>(value);
  }
  // The fillers follow from the payload: digits that the encoder would not
  // have made (another key's, or changed ones) are no encoded text. Checked
  // after the codes, which refuse most wrong keys for less.
  if (make_filler_digits(payload, body_length - payload_count) != fillers) return refused();
  std::optional<std::string> text = utf8_from_utf16(units);
  if (!text) return refused();
  return {decode_status::decoded, std::move(*text)};
}

bool is_white_space_around_digits(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view without_surrounding_white_space(std::string_view stored) {
  while (!stored.empty() && is_white_space_around_digits(stored.front())) stored.remove_prefix(1);
  while (!stored.empty() && is_white_space_around_digits(stored.back())) stored.remove_suffix(1);
  return stored;
}

}  // namespace tessaly
