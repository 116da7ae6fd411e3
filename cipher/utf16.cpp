#include "cipher/utf16.h"

namespace tessaly {
namespace {

constexpr char32_t replacement = 0xfffd;

bool is_high_surrogate(char32_t u) { return u >= 0xd800 && u <= 0xdbff; }
bool is_low_surrogate(char32_t u) { return u >= 0xdc00 && u <= 0xdfff; }

void append_utf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xd800 + (cp >> 10));
    out += static_cast<char16_t>(0xdc00 + (cp & 0x3ff));
  }
}

void append_utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      units += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // Length of the sequence and the range of its second byte, which rules
    // out overlong forms, surrogates and code points above U+10FFFF.
    int length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    } else {
      units += static_cast<char16_t>(replacement);
      ++i;
      continue;
    }
    char32_t cp = lead & (0xff >> (length + 1));
    std::size_t taken = 1;
    bool complete = true;
    for (int k = 1; k < length; ++k) {
      if (i + taken >= text.size()) {
        complete = false;
        break;
      }
      const unsigned char next = static_cast<unsigned char>(text[i + taken]);
      const unsigned char lo = k == 1 ? low : 0x80;
      const unsigned char hi = k == 1 ? high : 0xbf;
      if (next < lo || next > hi) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3f);
      ++taken;
    }
    append_utf16(complete ? cp : replacement, units);
    i += taken;
  }
  return units;
}

std::optional<std::string> utf8_from_utf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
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
