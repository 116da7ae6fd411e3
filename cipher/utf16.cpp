/*
 * Converts text between UTF-8 and UTF-16. Reading repairs bad input with U+FFFD, while writing
 * refuses the whole text at the first unpaired surrogate.
 */
#include "cipher/utf16.h"

#include "cipher/utf8.h"

namespace tessaly {
namespace {

constexpr char32_t replacement = 0xfffd;

bool is_high_surrogate(char32_t u) { return u >= 0xd800 && u <= 0xdbff; }
bool is_low_surrogate(char32_t u) { return u >= 0xdc00 && u <= 0xdfff; }

void append_utf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xd800 + (cp >> 10));
    out += static_cast<char16_t>(0xdc00 + (cp & 0x3ff));
  }
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string units;
  // Enough for any input: no sequence gives more units than it has bytes.
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character c = utf8_character_at(text, i);
    append_utf16(c.well_formed ? c.code_point : replacement, units);
    i += c.length;
  }
  return units;
}

std::optional<std::string> utf8_from_utf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // The low half of a pair is skipped below, so one met here has no high half before it.
    if (is_low_surrogate(cp)) return std::nullopt;
    if (is_high_surrogate(cp)) {
      if (i + 1 >= units.size() || !is_low_surrogate(units[i + 1])) return std::nullopt;
      cp = 0x10000 + ((cp - 0xd800) << 10) + (units[i + 1] - 0xdc00);
      ++i;
    }
    append_utf8(cp, text);
  }
  return text;
}

}  // namespace tessaly
