#include "cipher/key_parameters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(KeyParameters, FromKeyStringsTheProgramWrites) {
  struct Case {
    const char* key;
    int tobisu;
    int rtnum;
  };
  const Case cases[] = {
      {"20240305140709", 18, 407},  // 09 s + 9; hour units 4, minute 07
      {"20240305235959", 68, 359},
      {"20240305000000", 9, 0},
      {"20240305140709\n", 18, 407},  // a line feed after the digits: last two are "9\n"
      {"20240305140701\n", 10, 407},
      // Positions count characters: a byte-order mark is the character at 0.
      {"\uFEFF20240305140709", 18, 140},
      // Full-width digits outside the converted positions, and inside them.
      {"\uFF12\uFF10\uFF12\uFF140305140709", 18, 407},
      {"202403051\uFF14\uFF10\uFF17\uFF10\uFF19", 18, 407},
  };
  for (const Case& c : cases) {
    auto key = make_key_parameters(c.key);
    ASSERT_TRUE(key) << c.key;
    EXPECT_EQ(key->tobisu, c.tobisu) << c.key;
    EXPECT_EQ(key->rtnum, c.rtnum) << c.key;
  }
}

TEST(KeyParameters, RefusesKeyStringsWithoutTheTwoNumbers) {
  for (const char* key :
       {"", "20240305", "20240305140", "2024030514x7ab", "20240305140 x9", "abcdefghijklmn",
        // 11 characters, one of them Japanese: 13 bytes.
        "\u30422024030514", "2024030514\u3042",
        // Not UTF-8 at all.
        "2024030514\xFF"
        "709"}) {
    EXPECT_FALSE(make_key_parameters(key)) << '"' << key << '"';
  }
}

}  // namespace
}  // namespace tessaly
