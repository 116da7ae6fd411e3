#include "cipher/fillers.h"

#include <algorithm>
#include <array>

namespace tessaly {

std::string make_filler_digits(std::string_view payload_digits, int count) {
  std::array<int, 10> occurrences{};
  for (char c : payload_digits) {
    if (c >= '0' && c <= '9') ++occurrences[c - '0'];
  }
  std::string fillers;
  if (count <= 0) return fillers;
  fillers.reserve(count);
  // Levels below the rarest digit append nothing, so start there. After a
  // complete level L every digit occurs at least L + 1 times, so each level
  // appends at least one digit until the count is reached.
  for (int level = *std::min_element(occurrences.begin(), occurrences.end());; ++level) {
    for (int digit = 0; digit < 10; ++digit) {
      if (occurrences[digit] != level) continue;
      fillers += static_cast<char>('0' + digit);
      ++occurrences[digit];
      if (static_cast<int>(fillers.size()) == count) return fillers;
    }
  }
}

}  // namespace tessaly
