#include "cipher/fillers.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(FillerRule, RaisesTheRarestDigitsLevelByLevel) {
  // Payload counts 3, 0, 1, 0, 0, 2, 0, 0, 1, 1 for the digits 0 to 9.
  const std::string payload = "00025589";
  std::string expected =
      "13467"
      "12346789"
      "123456789";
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

}  // namespace
}  // namespace tessaly
