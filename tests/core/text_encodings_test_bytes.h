// Byte strings for the encoding tests. Test code only.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessaly::encoding_test {

// Keeps the low eight bits of each value, zeros included.
inline std::string bytes(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s += static_cast<char>(b);
  return s;
}

inline std::string hex(std::string_view s) {
  std::string out;
  // Holds two digits, a space and the terminating zero; the result keeps its last space, as in "82
  // A0 ".
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// Lead bytes of code page 932; the gap between the ranges holds single-byte katakana.
inline bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace tessaly::encoding_test
