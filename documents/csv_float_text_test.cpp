/*
 * Checks float_text against a table of exact texts, then against random bit patterns that must
 * come back unchanged through std::from_chars.
 */
#include "documents/csv_float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace tessaly {
namespace {

TEST(FloatTextTest, PositionalInsideItsRangeExponentOutside) {
  // The cases sit on both sides of each switch of form: 0.0001 and 0.00001, and 1e16 with the
  // largest double below it, 9999999999999998.0.
  const std::vector<std::pair<double, const char*>> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {12.0, "12.0"},
      {0.5, "0.5"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1000.0, "1000.0"},
      {123456.789, "123456.789"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1e-05"},
      {2.5e-5, "2.5e-05"},
      {-1.5e-7, "-1.5e-07"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {12345678901234567.0, "1.2345678901234568e+16"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(float_text(value), text);
  }
}

TEST(FloatTextTest, ReadsBackAsTheSameDouble) {
  // The fixed seed makes a failure repeat on the next run.
  std::mt19937_64 random(20240305);
  for (int i = 0; i < 200000; ++i) {
    // Random bits, unlike random numbers from a range, reach both signs and very large and very
    // small exponents.
    const double value = std::bit_cast<double>(random());
    // Infinities and NaN are outside what float_text accepts.
    if (!std::isfinite(value)) continue;
    const std::string text = float_text(value);
    double back = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc{}) << text;
    // from_chars stops without an error at the first character that does not fit, so the end is
    // checked too.
    ASSERT_EQ(end, text.data() + text.size()) << text;
    // Bits are compared because == takes 0.0 and -0.0 as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;  // never reads as an integer
  }
}

}  // namespace
}  // namespace tessaly
