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
  // A digit that the payload holds c times is appended once in every level
  // from c on: at level L it occurs exactly L times if and only if c <= L.
  // Levels below the rarest digit append nothing; from the most frequent
  // digit's count on, every level appends all ten digits in order.
  const int first = *std::min_element(occurrences.begin(), occurrences.end());
  const int full = *std::max_element(occurrences.begin(), occurrences.end());
  for (int level = first; level < full; ++level) {
    for (int digit = 0; digit < 10; ++digit) {
      if (occurrences[digit] > level) continue;
      fillers += static_cast<char>('0' + digit);
      if (static_cast<int>(fillers.size()) == count) return fillers;
    }
  }
  constexpr std::string_view all_digits = "0123456789";
  while (static_cast<int>(fillers.size()) + 10 <= count) fillers.append(all_digits);
  fillers.append(all_digits.substr(0, count - fillers.size()));
  return fillers;
}

}  // namespace tessaly
