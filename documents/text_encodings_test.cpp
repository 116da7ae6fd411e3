#include "documents/text_encodings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/core/text_encodings_test_bytes.h"

namespace tessaly {
namespace {

using namespace encoding_test;

// UTF-8 of one code point, written out here so that the expectations do not
// come from the code under test.
std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

bool is_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool is_nec_ibm_or_user_row(unsigned lead) {
  return lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xF0 && lead <= 0xFC);
}

// The single-byte rules: what one byte alone decodes to, or nothing.
std::optional<char32_t> expected_single(text_encoding encoding, unsigned b) {
  if (b < 0x80) return b;  // ASCII in all three, 0x5C and 0x7E included
  if (encoding == text_encoding::utf8) return std::nullopt;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);  // half-width katakana
  if (encoding == text_encoding::cp932) {
    if (b == 0x80) return 0x0080;
    if (b == 0xA0) return 0xF8F0;
    if (b >= 0xFD) return 0xF8F1 + (b - 0xFD);
  }
  return std::nullopt;
}

TEST(DecodeStrict, EverySingleByteFollowsTheRules) {
  for (text_encoding encoding :
       {text_encoding::utf8, text_encoding::shift_jis, text_encoding::cp932}) {
    for (unsigned b = 0; b < 256; ++b) {
      auto expected = expected_single(encoding, b);
      auto got = decode_strict(encoding, bytes({b}));
      if (expected) {
        ASSERT_TRUE(got) << static_cast<int>(encoding) << " byte " << b;
        EXPECT_EQ(*got, utf8(*expected)) << static_cast<int>(encoding) << " byte " << b;
      } else {
        EXPECT_FALSE(got) << static_cast<int>(encoding) << " byte " << b;
      }
    }
  }
}

// Every pair of bytes, decoded under Shift_JIS and cp932 and checked against
// the structure of both encodings: which pairs exist, which rows belong to
// cp932 alone, the user-defined rows, and the six codes where they differ.
TEST(DecodeStrict, EveryBytePairFollowsTheDoubleByteRules) {
  const std::map<unsigned, std::pair<char32_t, char32_t>> six = {
      {0x8160, {0x301C, 0xFF5E}}, {0x8161, {0x2016, 0x2225}}, {0x817C, {0x2212, 0xFF0D}},
      {0x8191, {0x00A2, 0xFFE0}}, {0x8192, {0x00A3, 0xFFE1}}, {0x81CA, {0x00AC, 0xFFE2}},
  };
  std::map<unsigned, int> cp932_codes_per_lead;
  int shift_jis_codes = 0;
  int middle_dots = 0;  // U+30FB, which some decoders put for codes they lack
  char32_t next_user_defined = 0xE000;
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const std::string pair = bytes({lead, trail});
      auto sjis = decode_strict(text_encoding::shift_jis, pair);
      auto cp932 = decode_strict(text_encoding::cp932, pair);
      const std::string where = hex(pair);
      if (!is_lead(lead)) {
        // Two single bytes.
        for (text_encoding e : {text_encoding::shift_jis, text_encoding::cp932}) {
          auto a = expected_single(e, lead), b = expected_single(e, trail);
          auto got = e == text_encoding::cp932 ? cp932 : sjis;
          if (a && b && !is_lead(trail)) {
            ASSERT_TRUE(got) << where;
            EXPECT_EQ(*got, utf8(*a) + utf8(*b)) << where;
          } else {
            EXPECT_FALSE(got) << where;
          }
        }
        continue;
      }
      if (!is_trail(trail)) {
        EXPECT_FALSE(sjis) << where;
        EXPECT_FALSE(cp932) << where;
        continue;
      }
      const unsigned code = lead << 8 | trail;
      if (lead >= 0xF0 && lead <= 0xF9) {
        ASSERT_TRUE(cp932) << where;
        EXPECT_EQ(*cp932, utf8(next_user_defined++)) << where;
      }
      if (cp932) {
        ++cp932_codes_per_lead[lead];
        // One character, never a substitute, a control or a surrogate.
        EXPECT_TRUE(cp932->size() == 2 || cp932->size() == 3) << where;
        EXPECT_NE(*cp932, utf8(0xFFFD)) << where;
        if (*cp932 == utf8(0x30FB)) ++middle_dots;
      }
      if (is_nec_ibm_or_user_row(lead)) {
        EXPECT_FALSE(sjis) << where;
      } else if (auto it = six.find(code); it != six.end()) {
        ASSERT_TRUE(sjis && cp932) << where;
        EXPECT_EQ(*sjis, utf8(it->second.first)) << where;
        EXPECT_EQ(*cp932, utf8(it->second.second)) << where;
      } else {
        EXPECT_EQ(sjis, cp932) << where;  // the same character, or both fail
      }
      if (sjis) ++shift_jis_codes;
    }
  }
  EXPECT_EQ(next_user_defined, 0xE758u);
  EXPECT_EQ(middle_dots, 1);  // only 81 45 itself
  // JIS X 0208 has 6879 characters; cp932 adds the NEC row 13 (83), the
  // NEC-selected IBM extensions (374) and the IBM extensions (388).
  EXPECT_EQ(shift_jis_codes, 6879);
  EXPECT_EQ(cp932_codes_per_lead[0x87], 83);
  EXPECT_EQ(cp932_codes_per_lead[0xED] + cp932_codes_per_lead[0xEE], 374);
  EXPECT_EQ(cp932_codes_per_lead[0xFA] + cp932_codes_per_lead[0xFB] + cp932_codes_per_lead[0xFC],
            388);
  int cp932_total = 0;
  for (auto [lead, count] : cp932_codes_per_lead) cp932_total += count;
  EXPECT_EQ(cp932_total, 6879 + 83 + 374 + 388 + 1880);
}

TEST(DecodeStrict, KnownCharacters) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> shift_jis;
    std::optional<char32_t> cp932;
  };
  // clang-format off
  const Case cases[] = {
      {bytes({0x82, 0xA0}), 0x3042, 0x3042},        // あ
      {bytes({0x88, 0x9F}), 0x4E9C, 0x4E9C},        // 亜, first kanji of level 1
      {bytes({0xEA, 0xA4}), 0x7199, 0x7199},        // 熙, last code of JIS X 0208
      {bytes({0xEA, 0xA5}), std::nullopt, std::nullopt},
      {bytes({0x81, 0x5F}), 0xFF3C, 0xFF3C},        // full-width reverse solidus
      {bytes({0x81, 0x8F}), 0xFFE5, 0xFFE5},        // full-width yen sign
      {bytes({0x87, 0x40}), std::nullopt, 0x2460},  // ① NEC row 13
      {bytes({0x87, 0x9C}), std::nullopt, 0x222A},
      {bytes({0xED, 0x40}), std::nullopt, 0x7E8A},  // NEC-selected IBM extension
      {bytes({0xEE, 0xFC}), std::nullopt, 0xFF02},
      {bytes({0xFA, 0x40}), std::nullopt, 0x2170},  // IBM extension ⅰ
      {bytes({0xFC, 0x4B}), std::nullopt, 0x9ED1},  // last IBM extension
      {bytes({0xFC, 0x4C}), std::nullopt, std::nullopt},
      {bytes({0xF0, 0x40}), std::nullopt, 0xE000},  // first user-defined code
      {bytes({0xF9, 0xFC}), std::nullopt, 0xE757},  // last user-defined code
      {bytes({0x85, 0x40}), std::nullopt, std::nullopt},
      {bytes({0xEF, 0x40}), std::nullopt, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto sjis = decode_strict(text_encoding::shift_jis, c.bytes);
    auto cp932 = decode_strict(text_encoding::cp932, c.bytes);
    EXPECT_EQ(sjis, c.shift_jis ? std::optional(utf8(*c.shift_jis)) : std::nullopt) << hex(c.bytes);
    EXPECT_EQ(cp932, c.cp932 ? std::optional(utf8(*c.cp932)) : std::nullopt) << hex(c.bytes);
  }
}

TEST(DecodeStrict, PairsInContext) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;  // the same under Shift_JIS and cp932
  };
  // clang-format off
  const Case cases[] = {
      {"", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {bytes({'a', 0x82, 0xA0, 'b', 0xB1}), "a\u3042b\uFF71"},
      {bytes({0x82, 0xA0, 0x82}), std::nullopt},       // a lead byte at the end
      {bytes({0x82, '0'}), std::nullopt},              // a lead byte before a digit
      {bytes({0x82, 0xA0, 0x82, 0x0A}), std::nullopt},  // before a line feed
      {bytes({0x82, 0xA0, 0x0D, 0x0A, 0x82, 0xA2}), "\u3042\r\n\u3044"},
      {bytes({0xEF, 0xBB, 0xBF, 'a'}), std::nullopt},  // a UTF-8 byte-order mark
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(decode_strict(text_encoding::shift_jis, c.bytes), c.text) << hex(c.bytes);
    EXPECT_EQ(decode_strict(text_encoding::cp932, c.bytes), c.text) << hex(c.bytes);
  }
}

// Well-formed UTF-8 after the table of the Unicode standard.
bool well_formed_utf8(std::string_view s) {
  size_t i = 0;
  auto in = [&](size_t at, unsigned lo, unsigned hi) {
    if (at >= s.size()) return false;
    unsigned b = static_cast<unsigned char>(s[at]);
    return b >= lo && b <= hi;
  };
  while (i < s.size()) {
    unsigned b = static_cast<unsigned char>(s[i]);
    if (b <= 0x7F) {
      i += 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      if (!in(i + 1, 0x80, 0xBF)) return false;
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
      if (!in(i + 1, lo, hi) || !in(i + 2, 0x80, 0xBF)) return false;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
      if (!in(i + 1, lo, hi) || !in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

TEST(DecodeStrict, Utf8TakesEveryScalarValueAndKeepsTheBytes) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const std::string s = utf8(c);
    auto got = decode_strict(text_encoding::utf8, s);
    if (c >= 0xD800 && c <= 0xDFFF) {
      EXPECT_FALSE(got) << std::hex << static_cast<uint32_t>(c);
    } else {
      ASSERT_TRUE(got) << std::hex << static_cast<uint32_t>(c);
      EXPECT_EQ(*got, s);
    }
  }
  // A byte-order mark stays: it is the character U+FEFF.
  EXPECT_EQ(decode_strict(text_encoding::utf8, "\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
}

TEST(DecodeStrict, Utf8RefusesEveryIllFormedSequence) {
  // Every sequence of two bytes, and every three-byte sequence that begins
  // with a lead byte of three, against the table of well-formed sequences.
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      const std::string s = bytes({a, b});
      EXPECT_EQ(decode_strict(text_encoding::utf8, s).has_value(), well_formed_utf8(s)) << hex(s);
    }
  }
  for (unsigned a = 0xE0; a <= 0xEF; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned c = 0; c < 256; ++c) {
        const std::string s = bytes({a, b, c});
        if (decode_strict(text_encoding::utf8, s).has_value() != well_formed_utf8(s))
          ADD_FAILURE() << hex(s);
      }
    }
  }
  // Four-byte leads with the edges of the continuation range.
  for (unsigned a = 0xF0; a <= 0xFF; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned c : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
        for (unsigned d : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
          const std::string s = bytes({a, b, c, d});
          EXPECT_EQ(decode_strict(text_encoding::utf8, s).has_value(), well_formed_utf8(s))
              << hex(s);
        }
      }
    }
  }
  // Sequences the table names: overlong forms, surrogates, beyond U+10FFFF.
  for (const std::string& s :
       {bytes({0xC0, 0x80}), bytes({0xC1, 0xBF}), bytes({0xE0, 0x9F, 0xBF}),
        bytes({0xED, 0xA0, 0x80}), bytes({0xF0, 0x8F, 0xBF, 0xBF}), bytes({0xF4, 0x90, 0x80, 0x80}),
        bytes({0xE3, 0x81}), bytes({'a', 0xE3, 0x81, 'b'})}) {
    EXPECT_FALSE(decode_strict(text_encoding::utf8, s)) << hex(s);
  }
}

}  // namespace
}  // namespace tessaly
