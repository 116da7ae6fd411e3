// Protected units against the published vectors, digit for digit, and the
// refusals that keep a changed or foreign unit from ever reading as a text.
#include "cipher/protected_unit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cipher/base9.h"
#include "cipher/protected_key.h"
#include "cipher/unit_cipher.h"
#include "cipher/utf8.h"

namespace tessaly {
namespace {

// The master 00 01 02 and so on up to 1f, under which the units of the vector file are sealed.
protected_master counting_master() {
  protected_master m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<unsigned char>(i);
  return m;
}

std::string utf8_of(std::u32string_view code_points) {
  std::string out;
  for (const char32_t c : code_points) append_utf8(c, out);
  return out;
}

// The vector file's texts, in its order.
std::vector<std::u32string> vector_texts() {
  std::u32string astral;
  // Exactly 100 characters, all above U+FFFF: the limit of a protected unit counts characters, so
  // this text fits although it takes 200 UTF-16 units.
  for (char32_t c = 0x1F600; c <= 0x1F663; ++c) astral += c;
  const std::u32string yamada = U"\u5C71\u7530\u592A\u90CE";
  // Texts and "unit" lines are paired by index alone, so a vector added to the file needs its text
  // at the same place here. The repeated name must seal to the same digits both times, because
  // sealing is deterministic.
  return {U"A",
          U"\u3053\u3093\u306B\u3061\u306F",
          U"\u6771\u4EAC\u90FD\u5343\u4EE3\u7530\u533A1-1\n",
          yamada,
          yamada,
          std::u32string(100, U'\U0010FFFF'),
          astral,
          std::u32string(100, U'\u3042')};
}

// The "unit" lines of the vector file (tests/fixtures/protected/vectors.txt).
std::vector<std::string> vector_units() {
  // A file that cannot be opened gives an empty list, not an error; callers notice through the
  // size check or through at(0).
  std::ifstream file(TESSALY_SOURCE_DIR "/tests/fixtures/protected/vectors.txt");
  std::vector<std::string> units;
  std::string line;
  while (std::getline(file, line)) {
    // Everything behind the five characters "unit " is taken as it stands, so a trailing space
    // would become part of the unit.
    if (line.starts_with("unit ")) units.push_back(line.substr(5));
  }
  return units;
}

std::string hex(std::span<const unsigned char> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(ProtectedKey, DerivesTheVectorsKeyAndId) {
  const std::shared_ptr<const protected_key> key = protected_key::derive(counting_master());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(hex(key->siv_key()),
            "724691b8c55ea69b7b6d3ee9f425d4c6fa8c080e8326d57f9cf5dfea33ca11cc"
            "f9bff396c44a1d8db524d5c092fcbaae1936b2b4b8d773e1f3ee8920c960d620");
  EXPECT_EQ(key_id_text(key->id()), "5290165f");
  // The line joins the form mark, the 32 master bytes in hex and the key id, which lets the reader
  // detect a mistyped master.
  EXPECT_EQ(protected_key_line(counting_master()),
            "TPK1-000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f-5290165f\n");
}

TEST(ProtectedKey, ReadsOnlyTheFileItWrote) {
  const std::string good =
      "TPK1-000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f-5290165f";
  struct row {
    std::string content;
    protected_key_line_status expected;
  };
  std::string one_digit_changed = good;
  // Index 10 is the second digit of the third master byte, which changes from 02 to 09. The line
  // keeps its form, so only the key id at its end can reveal the change.
  one_digit_changed[10] = '9';
  // Rows that keep the form but break the match between master and id expect wrong_id; the others
  // that fail expect wrong_form. Index 68 is the last digit of the master and index 69 the hyphen
  // before the id. Upper-case hex and a missing line end are accepted.
  const row rows[] = {
      {good + "\n", protected_key_line_status::loaded},
      {good + "\r\n", protected_key_line_status::loaded},  // an editor's line end
      {good, protected_key_line_status::loaded},
      {"TPK1-000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F-5290165F\n",
       protected_key_line_status::loaded},
      {one_digit_changed + "\n", protected_key_line_status::wrong_id},
      {good.substr(0, good.size() - 1) + "e\n", protected_key_line_status::wrong_id},
      {"", protected_key_line_status::wrong_form},
      {"20240305140709\n", protected_key_line_status::wrong_form},  // a digit-cipher key
      {"TPK2" + good.substr(4) + "\n", protected_key_line_status::wrong_form},
      {good + "\n\n", protected_key_line_status::wrong_form},
      {good + " \n", protected_key_line_status::wrong_form},
      {good.substr(0, 68) + "x" + good.substr(69) + "\n", protected_key_line_status::wrong_form},
      {good.substr(0, 69) + "+" + good.substr(70) + "\n", protected_key_line_status::wrong_form},
  };
  for (const row& r : rows) {
    const protected_key_line_result read = read_protected_key_line(r.content);
    EXPECT_EQ(read.status, r.expected) << r.content;
    // A key comes back exactly when the status is loaded, so a caller never gets one from a
    // refused line.
    EXPECT_EQ(read.key != nullptr, r.expected == protected_key_line_status::loaded) << r.content;
  }
}

TEST(ProtectedUnit, SealsTheVectorsDigitForDigitAndOpensThem) {
  const std::shared_ptr<const protected_key> key = protected_key::derive(counting_master());
  const std::vector<std::u32string> texts = vector_texts();
  const std::vector<std::string> units = vector_units();
  // Stops the test here when the file is missing or incomplete, before units[i] could read past
  // the end.
  ASSERT_EQ(units.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string sealed = seal_protected_unit(texts[i], *key);
    EXPECT_EQ(sealed, units[i]) << "vector " << i;
    // Opens the unit from the file, not the one just sealed, so a fault shared by sealing and
    // opening cannot hide itself.
    const protected_open_result opened = open_protected_unit(units[i], key.get());
    EXPECT_EQ(opened.status, protected_open_status::opened) << "vector " << i;
    EXPECT_EQ(opened.text, utf8_of(texts[i])) << "vector " << i;
  }
}

TEST(ProtectedUnit, RefusesEverySingleDigitChange) {
  const std::shared_ptr<const protected_key> key = protected_key::derive(counting_master());
  key_parameters parameters;
  parameters.protection = key;
  const std::string unit = seal_protected_unit(U"\u5C71\u7530\u592A\u90CE", *key);
  ASSERT_EQ(unit.size(), 1001u);
  // Tries the 9 other digits at each of 1001 positions, 9009 units in all. A change to 9 leaves a
  // single nine, which kind_of_unit already calls damaged; any other change reaches
  // open_protected_unit, where the header, the range, the key id or the tag stops it.
  for (std::size_t at = 0; at < unit.size(); ++at) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      if (digit == unit[at]) continue;
      std::string changed = unit;
      changed[at] = digit;
      // Goes through decode_unit rather than open_protected_unit, so the sorting by nines is
      // tested along with the opening.
      const unit_decode_result decoded = decode_unit(changed, parameters);
      ASSERT_EQ(decoded.status, decode_status::invalid) << "digit " << at << " to " << digit;
      ASSERT_EQ(decoded.text, "Error");
    }
  }
}

TEST(ProtectedUnit, NamesTheKeyOfAUnitItCannotOpen) {
  const std::shared_ptr<const protected_key> vectors_key = protected_key::derive(counting_master());
  protected_master other_master = counting_master();
  other_master[0] = 0xFF;
  key_parameters other;
  other.protection = protected_key::derive(other_master);
  // Key ids have only 4 bytes, so two masters could share one; this makes sure the two keys here
  // can be told apart by id.
  ASSERT_NE(key_id_text(other.protection->id()), "5290165f");
  const std::string unit = vector_units().at(0);

  const unit_decode_result foreign = decode_unit(unit, other);
  EXPECT_EQ(foreign.status, decode_status::invalid);
  EXPECT_EQ(foreign.refusal, unit_refusal::other_protected_key);
  EXPECT_EQ(foreign.key_id, "5290165f");

  // Without a loaded key the unit still names the key it needs, because the key id stands
  // unencrypted in front of the tag.
  const unit_decode_result without = decode_unit(unit, key_parameters{});
  EXPECT_EQ(without.status, decode_status::invalid);
  EXPECT_EQ(without.refusal, unit_refusal::no_protected_key);
  EXPECT_EQ(without.key_id, "5290165f");

  // A later format version is named as such, before any key is compared.
  std::string later = unit;
  later[2] = '2';
  EXPECT_EQ(decode_unit(later, other).refusal, unit_refusal::later_version);
  // "800" lies below version 1 and the other two do not begin with 8, so none of them may pass for
  // a later version.
  for (const char* header : {"800", "001", "701"}) {
    std::string no_version = unit;
    no_version.replace(0, 3, header);
    EXPECT_EQ(decode_unit(no_version, other).refusal, unit_refusal::damaged) << header;
  }
}

TEST(ProtectedUnit, RefusesWhatNoSealerMakes) {
  const std::shared_ptr<const protected_key> key = protected_key::derive(counting_master());
  EXPECT_EQ(seal_protected_unit(U"", *key), "");
  EXPECT_EQ(seal_protected_unit(std::u32string(101, U'a'), *key), "");
  // The escape puts a lone surrogate into the text, and the next line uses 0x110000, one above the
  // last code point. Sealing answers both with an empty string.
  EXPECT_EQ(seal_protected_unit(U"a\xD800", *key), "");
  EXPECT_EQ(seal_protected_unit(U"\x110000", *key), "");
  // A value of 2^3160 or more: the first body digit is not 0.
  std::string unit = vector_units().at(0);
  unit[3] = '1';
  EXPECT_EQ(open_protected_unit(unit, key.get()).status, protected_open_status::damaged);
  // Calls the opener directly, because decode_unit would hand a text of 1000 digits to the digit
  // cipher instead.
  EXPECT_EQ(open_protected_unit(unit.substr(1), key.get()).status, protected_open_status::damaged);
}

TEST(Base9, KeepsEveryValueAndRefusesWhatNoValueGives) {
  std::mt19937 random(7);
  // The first three entries are fixed edge cases: zero, the largest value and, set after the loop,
  // one. The random values follow them.
  std::vector<base9_value> values(3);
  values[1].fill(0xFF);  // the largest value, 2^3160 - 1
  for (int i = 0; i < 200; ++i) {
    base9_value v;
    for (unsigned char& b : v) b = static_cast<unsigned char>(random());
    // Short values too: leading zero bytes.
    std::fill_n(v.begin(), random() % base9_value_bytes, 0);
    values.push_back(v);
  }
  values[2][base9_value_bytes - 1] = 1;
  for (const base9_value& v : values) {
    const std::string digits = base9_digits(v);
    ASSERT_EQ(digits.size(), base9_digit_count);
    // The first digit is worth 9^997, which is more than 2^3160, so no 395-byte value can need it.
    ASSERT_EQ(digits[0], '0');
    ASSERT_EQ(digits.find_first_not_of("012345678"), std::string::npos);
    ASSERT_EQ(base9_digits_value(digits), v);
  }
  EXPECT_EQ(base9_digits(values[0]), std::string(998, '0'));
  EXPECT_EQ(base9_digits(values[2]), std::string(997, '0') + "1");
  // 2^3160 itself, one above the largest value; a 9; a wrong length.
  std::string largest = base9_digits(values[1]);
  std::size_t at = largest.size() - 1;
  while (largest[at] == '8') largest[at--] = '0';
  // Adds one in base 9: the trailing 8s have turned to 0 and the digit before them goes up, as
  // 0188 becomes 0200. The loop above stops in time because the first digit is 0.
  ++largest[at];
  EXPECT_EQ(base9_digits_value(largest), std::nullopt);
  // The right length with a digit that base 9 does not have; the next line has valid digits but
  // one too few.
  EXPECT_EQ(base9_digits_value(std::string(997, '0') + "9"), std::nullopt);
  EXPECT_EQ(base9_digits_value(std::string(997, '0')), std::nullopt);
}

}  // namespace
}  // namespace tessaly
