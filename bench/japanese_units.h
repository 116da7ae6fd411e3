// The units that the cipher benchmarks encode: n characters of Japanese
// text, one UTF-16 unit each. Benchmark code only.
#pragma once

#include <string>

namespace tessaly::bench {

inline std::string unit_of(int n) {
  static const char* const kana[] = {"あ", "い", "う", "え", "お", "暗", "号", "化"};
  std::string text;
  for (int i = 0; i < n; ++i) text += kana[i % 8];
  return text;
}

}  // namespace tessaly::bench
