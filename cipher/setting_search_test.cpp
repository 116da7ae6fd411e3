// What an encoded text gives away: the key file adds only the two numbers
// tobisu and rtnum to a cipher that is otherwise the same in every copy, and
// a wrong pair of them shows. Trying every pair finds the one under which
// the digits are what the encoder makes of some text, and no other: an
// encoded text can be read by anyone who has the program, without the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/decoder.h"
#include "cipher/encoder.h"

namespace tessaly {
namespace {

// Every pair that a key string of 14 digits can give: tobisu is the last
// two digits plus 9, rtnum three digits.
constexpr int lowest_tobisu = 9, highest_tobisu = 99 + 9, rotations = 1000;

struct search_result {
  std::vector<key_parameters> fitting;  // the encoder makes exactly these digits
  int decodable = 0;                    // the decoder accepts the digits
};

search_result try_every_setting(const std::string& digits) {
  search_result result;
  for (int tobisu = lowest_tobisu; tobisu <= highest_tobisu; ++tobisu) {
    for (int rtnum = 0; rtnum < rotations; ++rtnum) {
      const key_parameters key{tobisu, rtnum};
      const decode_result decoded = decode_text(digits, key);
      if (decoded.status != decode_status::decoded) continue;
      ++result.decodable;
      int aacnt = 0;
      if (encode_text(decoded.text, key, aacnt).digits == digits) result.fitting.push_back(key);
    }
  }
  return result;
}

TEST(SettingSearch, OnlyTheTrueSettingFitsAnEncodedText) {
  struct sample {
    const char* what;
    std::string text;
    key_parameters key;
  };
  const sample samples[] = {
      {"one letter", "a", {9, 0}},
      {"one kanji", "\u6697", {68, 959}},
      {"a line feed alone", "\n", {18, 407}},
      {"a short Japanese line", "\u4eca\u65e5\u306f\u6674\u308c\u3002\n", {40, 123}},
      {"thirty characters", std::string(30, 'x'), {23, 359}},
      {"an emoji", "\U0001F600 ok\n", {61, 700}},
      {"a hundred characters", std::string(99, '7') + "\n", {12, 58}},
  };
  for (const sample& s : samples) {
    SCOPED_TRACE(s.what);
    int aacnt = 0;
    const encode_result encoded = encode_text(s.text, s.key, aacnt);
    ASSERT_EQ(encoded.status, encode_status::encoded);
    const search_result found = try_every_setting(encoded.digits);
    ASSERT_EQ(found.fitting.size(), 1u);
    EXPECT_EQ(found.fitting[0].tobisu, s.key.tobisu);
    EXPECT_EQ(found.fitting[0].rtnum, s.key.rtnum);
    // The decoder, which checks the fillers too, refuses every other.
    EXPECT_EQ(found.decodable, 1);
  }
}

}  // namespace
}  // namespace tessaly
