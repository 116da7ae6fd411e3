// The two kinds of unit side by side: told apart by their nines, decoded
// whatever the mode, and counted toward a document's limit alike.
#include "cipher/unit_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cipher/protected_key.h"
#include "cipher/utf8.h"

namespace tessaly {
namespace {

key_parameters protected_parameters(unsigned char seed) {
  protected_master master{};
  master.fill(seed);
  key_parameters key{20, 417, protected_key::derive(master)};
  return key;
}

std::string random_text(std::mt19937& random, int length) {
  static const char32_t alphabet[] = {U'a',      U'Z',      U'0',      U'\n',        U'\u3042',
                                      U'\u6771', U'\uFF21', U'\u00FC', U'\U0001F600'};
  std::string text;
  for (int n = 0; n < length;) {
    char32_t c = alphabet[random() % std::size(alphabet)];
    if (c > 0xFFFF && n + 2 > length) c = U'x';
    n += c > 0xFFFF ? 2 : 1;
    append_utf8(c, text);
  }
  return text;
}

// What tells the kinds apart must hold for every unit the digit cipher can
// make: each of its units holds at least 19 nines, so none reads as
// protected or damaged.
TEST(UnitKind, EveryDigitCipherUnitHoldsNineteenNines) {
  std::mt19937 random(11);
  int fewest = 1001;
  for (int length = 1; length <= 100; ++length) {
    for (int tobisu = 9; tobisu <= 68; ++tobisu) {
      for (int rtnum : {0, 1, 417, 959}) {
        const key_parameters key{tobisu, rtnum, nullptr};
        int aacnt = 0;
        const encode_result encoded = encode_text(random_text(random, length), key, aacnt);
        ASSERT_EQ(encoded.status, encode_status::encoded);
        const int nines =
            static_cast<int>(std::count(encoded.digits.begin(), encoded.digits.end(), '9'));
        fewest = std::min(fewest, nines);
        ASSERT_GE(nines, fewest_nines_of_digit_cipher)
            << "length " << length << " tobisu " << tobisu << " rtnum " << rtnum;
        ASSERT_EQ(kind_of_unit(encoded.digits), unit_kind::digit_cipher_unit);
      }
    }
  }
  RecordProperty("fewest_nines", fewest);
}

TEST(UnitKind, ByTheirNines) {
  std::string unit(1001, '0');
  EXPECT_EQ(kind_of_unit(unit), unit_kind::protected_unit);
  for (int nines : {1, 18}) {
    std::fill_n(unit.begin(), nines, '9');
    EXPECT_EQ(kind_of_unit(unit), unit_kind::damaged) << nines;
  }
  std::fill_n(unit.begin(), 19, '9');
  EXPECT_EQ(kind_of_unit(unit), unit_kind::digit_cipher_unit);
  // What is no 1001 digits is the digit cipher's decoder's to refuse.
  for (const char* other : {"0", "", "E", "12345"}) {
    EXPECT_EQ(kind_of_unit(other), unit_kind::digit_cipher_unit) << other;
  }
}

TEST(UnitCipher, ProtectedModeCountsAndMarksAsTheDigitCipherDoes) {
  for (const key_parameters& key : {key_parameters{20, 417, nullptr}, protected_parameters(3)}) {
    const bool sealed = key.protection != nullptr;
    int aacnt = 0;
    EXPECT_EQ(encode_unit("", key, aacnt).digits, "0");
    EXPECT_EQ(encode_unit(std::string(60, 'a'), key, aacnt).status, encode_status::encoded);
    // 60 + 41 passes 100 for the document, also though the unit alone would fit.
    EXPECT_EQ(encode_unit(std::string(41, 'a'), key, aacnt).status, encode_status::limit_error);
    EXPECT_EQ(aacnt, 101);
    aacnt = 0;
    std::string astral;
    for (int i = 0; i < 50; ++i) append_utf8(U'\U0001F600', astral);
    const encode_result fifty = encode_unit(astral, key, aacnt);
    ASSERT_EQ(fifty.status, encode_status::encoded) << sealed;
    EXPECT_EQ(fifty.digits.find('9') == std::string::npos, sealed);
    aacnt = 0;
    EXPECT_EQ(encode_unit(astral + "a", key, aacnt).status, encode_status::limit_error) << sealed;
    // Ill-formed UTF-8 travels as U+FFFD in both kinds.
    aacnt = 0;
    const encode_result broken = encode_unit("a\xFF", key, aacnt);
    EXPECT_EQ(decode_unit(broken.digits, key).text, "a\uFFFD") << sealed;
  }
}

TEST(UnitCipher, ReadsBothKindsInEitherMode) {
  const key_parameters digit_only{20, 417, nullptr};
  const key_parameters protected_mode = protected_parameters(5);
  const std::string text = "\u6771\u4EAC\u90FD 1-1";
  int aacnt = 0;
  const std::string digit_unit = encode_unit(text, digit_only, aacnt).digits;
  const std::string protected_unit = encode_unit(text, protected_mode, aacnt).digits;
  EXPECT_NE(digit_unit, protected_unit);

  EXPECT_EQ(decode_unit(digit_unit, protected_mode).text, text);
  EXPECT_EQ(decode_unit(digit_unit, digit_only).text, text);
  EXPECT_EQ(decode_unit(protected_unit, protected_mode).text, text);
  EXPECT_EQ(decode_unit("0", protected_mode).text, "");
  // Equal texts give equal units under one key: tables can still be joined.
  EXPECT_EQ(encode_unit(text, protected_mode, aacnt = 0).digits, protected_unit);

  const unit_decode_result unread = decode_unit(protected_unit, digit_only);
  EXPECT_EQ(unread.status, decode_status::invalid);
  EXPECT_EQ(unread.refusal, unit_refusal::no_protected_key);
  EXPECT_EQ(unread.key_id, key_id_text(protected_mode.protection->id()));

  // A digit-cipher unit whose nines were mostly changed away is neither kind.
  std::string worn = digit_unit;
  int left = 0;
  for (char& c : worn) {
    if (c == '9' && ++left > 5) c = '8';
  }
  EXPECT_EQ(decode_unit(worn, protected_mode).refusal, unit_refusal::damaged);
}

}  // namespace
}  // namespace tessaly
