/*
 * Pins down the encoder's output format and its running character limit without using the decoder.
 * The tests look at the header, the first payload code and the rotation, then feed sequences of
 * units through one shared total to see when a document is refused. Further checks show that equal
 * input gives equal digits and that a changed interval changes them.
 */
#include "cipher/encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/substitution.h"

namespace tessaly {
namespace {

// Rotation 0 leaves the header at index 0 and the body at index 3, so tests can read both at fixed
// places.
const key_parameters key9{9, 0};

bool all_digits(const std::string& text) {
  return text.find_first_not_of("0123456789") == std::string::npos;
}

TEST(Encoder, LayoutOfAnEncodedText) {
  struct Case {
    std::string unit;
    const char* header;
    int first_hex;  // first hexadecimal digit of the first UTF-16 unit
  };
  // The header counts UTF-16 units, not bytes or characters. U+1F600 is stored as D83D DE00, which
  // gives "002" and a first hexadecimal digit of d.
  const Case cases[] = {
      {"a", "001", 0},
      {"\n", "001", 0},
      {std::string(1, '\0'), "001", 0},
      {std::string(42, 'x'), "042", 0},
      {std::string(100, 'z'), "100", 0},
      {"\xF0\x9F\x98\x80", "002", 0xd},  // an emoji: one surrogate pair, two units
      {"\xE6\x9A\x97\xE5\x8F\xB7", "002", 6},
      {"\xEF\xBC\xA1", "001", 0xf},  // U+FF21
  };
  for (const Case& c : cases) {
    int aacnt = 0;
    const encode_result result = encode_text(c.unit, key9, aacnt);
    ASSERT_EQ(result.status, encode_status::encoded);
    ASSERT_EQ(result.digits.size(), 1001u);
    EXPECT_TRUE(all_digits(result.digits));
    EXPECT_EQ(result.digits.substr(0, 3), c.header);
    // The first two payload digits never move: the code of the first hex digit.
    EXPECT_EQ(result.digits.substr(3, 2), std::string(code_of_hex_digit(c.first_hex)));
  }
}

TEST(Encoder, RotationMovesTheTailToTheFront) {
  int aacnt = 0;
  const std::string plain = encode_text("Tessaly", key9, aacnt).digits;
  for (int rtnum : {0, 1, 407, 959, 1000}) {
    // Both encodings must start from the same total, otherwise the repeated calls would add 7 each
    // time toward the limit.
    aacnt = 0;
    const std::string rotated = encode_text("Tessaly", key_parameters{9, rtnum}, aacnt).digits;
    EXPECT_EQ(rotated, plain.substr(1001 - rtnum) + plain.substr(0, 1001 - rtnum)) << rtnum;
    std::string header;
    // The modulo follows the header across the end of the text: with rtnum 1000 its three digits
    // stand at indices 1000, 0 and 1.
    for (int i = 0; i < 3; ++i) header += rotated[(rtnum + i) % 1001];
    EXPECT_EQ(header, "007") << rtnum;
  }
}

TEST(Encoder, DocumentLimitOf100Units) {
  struct Step {
    std::string unit;
    encode_status status;
    int aacnt_after;
  };
  const std::string emoji = "\xF0\x9F\x98\x80";
  auto repeat = [](const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
  };
  // Each inner list is one document whose steps share a total. In the third, 60 + 40 reaches
  // exactly 100, an empty unit is still accepted there, and one more character gives 101 and a
  // refusal.
  const std::vector<std::vector<Step>> documents = {
      {{std::string(100, 'a'), encode_status::encoded, 100}},
      {{std::string(101, 'a'), encode_status::limit_error, 101}},
      {{std::string(60, 'a'), encode_status::encoded, 60},
       {std::string(40, 'b'), encode_status::encoded, 100},
       {"", encode_status::empty_marker, 100},
       {"c", encode_status::limit_error, 101}},
      {{std::string(60, 'a'), encode_status::encoded, 60},
       {std::string(41, 'b'), encode_status::limit_error, 101}},
      {{repeat(emoji, 50), encode_status::encoded, 100}},
      {{repeat(emoji, 49) + "ab", encode_status::encoded, 100}},
      {{repeat(emoji, 50) + "a", encode_status::limit_error, 101}},
      {{std::string(5000, 'a'), encode_status::limit_error, 5000}},
  };
  for (const auto& document : documents) {
    // Declared outside the step loop so that the total carries from one unit to the next; a
    // refused unit raises it too.
    int aacnt = 0;
    for (const Step& step : document) {
      const encode_result result = encode_text(step.unit, key9, aacnt);
      EXPECT_EQ(result.status, step.status) << step.unit.size() << " bytes";
      EXPECT_EQ(aacnt, step.aacnt_after);
      switch (step.status) {
        case encode_status::encoded:
          EXPECT_EQ(result.digits.size(), 1001u);
          break;
        case encode_status::empty_marker:
          EXPECT_EQ(result.digits, "0");
          break;
        case encode_status::limit_error:
          EXPECT_EQ(result.digits, "");
          break;
      }
    }
  }
}

TEST(Encoder, SameUnitSameKeySameDigits) {
  int a = 0, b = 0;
  EXPECT_EQ(encode_text("同じ", key_parameters{30, 123}, a).digits,
            encode_text("同じ", key_parameters{30, 123}, b).digits);
  // Intervals 30 and 31 leave header, payload and fillers the same, so any difference comes from
  // the order of the body digits alone.
  a = b = 0;
  EXPECT_NE(encode_text("同じ", key_parameters{30, 123}, a).digits,
            encode_text("同じ", key_parameters{31, 123}, b).digits);
}

}  // namespace
}  // namespace tessaly
