/*
 * Decodes, encodes and measures UTF-8 by hand. The decoder takes at least one byte even from bad
 * input, so a loop that advances by the returned length always ends.
 */
#include "cipher/utf8.h"

namespace tessaly {

utf8_character utf8_character_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  // Length of the sequence and the range of its second byte, which rules
  // out overlong forms, surrogates and code points above U+10FFFF.
  int length = 0;
  unsigned char low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // Below 0xA0 the value would fit in two bytes: 0xE0 0x9F 0xBF would be U+07FF.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return {0, 1, false};
  }
  // Keeps the payload bits of the lead: for three bytes the mask is 0x0F, and 0xE6 leaves 6.
  char32_t code_point = lead & (0xff >> (length + 1));
  std::size_t taken = 1;
  for (int k = 1; k < length; ++k) {
    if (at + taken >= text.size()) return {0, taken, false};
    const auto next = static_cast<unsigned char>(text[at + taken]);
    // The byte that does not fit is not counted, so the next call starts at it: 0xE6 0x9A "a"
    // gives an ill-formed part of two bytes, then "a".
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return {0, taken, false};
    code_point = (code_point << 6) | (next & 0x3f);
    ++taken;
  }
  return {code_point, taken, true};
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

// Walks back to the last lead byte and compares the length it promises with the bytes present. A
// text ending in 0xE6 0x9A loses both, since 0xE6 promises three.
std::size_t whole_characters_length(std::string_view bytes) {
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a trail byte: its lead lies further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  // Empty input, or no lead within the last four bytes: more input could not complete a character
  // here, so nothing is held back.
  return bytes.size();
}

}  // namespace tessaly
