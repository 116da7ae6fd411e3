/*
 * Compares make_filler_digits, which works from the payload's counts alone, with hand-worked
 * results and with a slow model that updates its counts after every digit. Payloads of many
 * lengths and skews exercise both.
 */
#include "cipher/fillers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tessaly {
namespace {

// The rule as written: level by level, digit by digit, counting as it goes.
std::string literal_fillers(const std::string& payload, int count) {
  // Characters index the array unchecked, so the payload must hold ASCII digits only.
  std::array<int, 10> c{};
  for (char d : payload) ++c[d - '0'];
  std::string out;
  for (int level = 0; static_cast<int>(out.size()) < count; ++level) {
    for (int d = 0; d < 10 && static_cast<int>(out.size()) < count; ++d) {
      // On entry to a level no digit has a lower count, so equality finds the rarest ones, and the
      // increment keeps a digit from being taken twice in that level.
      if (c[d] == level) {
        out += static_cast<char>('0' + d);
        ++c[d];
      }
    }
  }
  return out;
}

TEST(FillerRule, RaisesTheRarestDigitsLevelByLevel) {
  // Payload counts 3, 0, 1, 0, 0, 2, 0, 0, 1, 1 for the digits 0 to 9.
  const std::string payload = "00025589";
  std::string expected =
      "13467"
      "12346789"
      "123456789";
  // The three uneven levels give 5 + 8 + 9 = 22 digits, these 96 full levels add 960, and eight
  // more make 990.
  for (int level = 3; level <= 98; ++level) expected += "0123456789";
  expected += "01234567";
  ASSERT_EQ(expected.size(), 990u);
  EXPECT_EQ(make_filler_digits(payload, 990), expected);
}

TEST(FillerRule, StopsInTheMiddleOfALevel) {
  struct Case {
    const char* payload;
    int count;
    const char* fillers;
  };
  // In the last case the nine digits other than 1 fill level 0, and level 1 stops after "02".
  const Case cases[] = {
      {"00025589", 3, "134"},
      {"00025589", 0, ""},
      {"0123456789", 12, "012345678901"},
      {"1111", 11, "02345678902"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_filler_digits(c.payload, c.count), c.fillers) << c.payload << " " << c.count;
  }
}

TEST(FillerRule, SameAsTheRuleAppliedDigitByDigit) {
  std::uint32_t seed = 7;
  for (int n = 1; n <= 100; ++n) {
    for (int variant = 0; variant < 20; ++variant) {
      // Payloads from skewed digit sets, so that counts differ widely.
      const int spread = 1 + variant % 10;
      std::string payload;
      for (int i = 0; i < 8 * n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        payload += static_cast<char>('0' + (seed >> 16) % spread);
      }
      ASSERT_EQ(make_filler_digits(payload, 998 - 8 * n), literal_fillers(payload, 998 - 8 * n))
          << payload;
    }
  }
}

}  // namespace
}  // namespace tessaly
