// The matcher of an_ names against ICU's regular expressions, which define
// the pattern: both must find the same source stem in every name, over many
// names built from the pieces that matter (the literals, digits of several
// scripts and lengths, LF and CR, bytes that are no UTF-8).
#include <gtest/gtest.h>
#include <unicode/uregex.h>
#include <unicode/utext.h>

#include <memory>
#include <random>
#include <string>

#include "documents/paths.h"

namespace tessaly {
namespace {

struct regex_closer {
  void operator()(URegularExpression* regex) const { uregex_close(regex); }
};
struct text_closer {
  void operator()(UText* text) const { utext_close(text); }
};

// The pattern as ICU reads it, on the name's UTF-8 bytes in place, so that
// the group's indexes are byte offsets.
class icu_pattern {
 public:
  icu_pattern() {
    UErrorCode error = U_ZERO_ERROR;
    regex_.reset(uregex_openC("an_(.+?)_\\d{4}-\\d{2}", UREGEX_UNIX_LINES, nullptr, &error));
    if (U_FAILURE(error)) regex_.reset();
  }
  bool ready() const { return regex_ != nullptr; }

  std::optional<std::string> source_stem(std::string_view stem) {
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UText, text_closer> text(
        utext_openUTF8(nullptr, stem.data(), static_cast<int64_t>(stem.size()), &error));
    uregex_setUText(regex_.get(), text.get(), &error);
    if (U_FAILURE(error) || !uregex_findNext(regex_.get(), &error) || U_FAILURE(error)) {
      return std::nullopt;
    }
    const int64_t start = uregex_start64(regex_.get(), 1, &error);
    const int64_t end = uregex_end64(regex_.get(), 1, &error);
    if (U_FAILURE(error)) return "<icu error>";
    return std::string(stem.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  }

 private:
  std::unique_ptr<URegularExpression, regex_closer> regex_;
};

TEST(SourceStem, FindsWhatTheRegularExpressionFinds) {
  icu_pattern icu;
  ASSERT_TRUE(icu.ready());
  // Pieces that a name is made of, and the characters that stand for a
  // digit (now and then one that is none): names are built as [pieces] an_ [pieces] _dddd-dd
  // [pieces], each part often missing or with a near-digit, so that both answers come often and the
  // near misses lie close to the matches.
  const std::string pieces[] = {
      "a",
      "n",
      "_",
      "-",
      "x",
      "an_",
      "2024",
      "0",
      "\n",
      "\r",
      "\xE5\xA0\xB1",  // 報
      "\xE2\x80\xA8",  // line separator
      "\xEF\xBC\x8D",  // full-width hyphen
      std::string(1, '\0'),
      "\xFF",
      "\x80",
      "\xE5\xA0",
      "\xED\xA0\x80",
      "\xC0\xAF",  // no UTF-8
  };
  const std::string digits[] = {
      "0",
      "9",
      "\xEF\xBC\x91",      // full-width 1
      "\xD9\xA3",          // Arabic-Indic 3
      "\xF0\x9D\x9F\x98",  // U+1D7D8, a digit above U+FFFF
  };
  const std::string near_digits[] = {
      "\xE2\x85\xA4",  // roman numeral five, not Nd
      "\xC2\xB2",      // superscript two, not Nd
      "\xE5",          // no UTF-8
      "-",
  };
  std::mt19937 random(20240305);
  auto pick = [&](const auto& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(random)];
  };
  auto some_pieces = [&] {
    std::string out;
    for (int k = std::uniform_int_distribution<int>(0, 3)(random); k > 0; --k) out += pick(pieces);
    return out;
  };
  auto often = [&] { return std::uniform_int_distribution<int>(0, 9)(random) < 7; };
  auto digit = [&] {
    return std::uniform_int_distribution<int>(0, 19)(random) > 0 ? pick(digits) : pick(near_digits);
  };
  int matched = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string name = some_pieces();
    if (often()) name += "an_";
    name += some_pieces();
    if (often()) {
      name += "_";
      for (int k = 0; k < 4; ++k) name += digit();
      name += often() ? "-" : pick(pieces);
      for (int k = 0; k < 2; ++k) name += digit();
    }
    name += some_pieces();
    const std::optional<std::string> expected = icu.source_stem(name);
    ASSERT_EQ(source_stem(name), expected) << testing::PrintToString(name);
    matched += expected.has_value();
  }
  // The names must reach both answers often, or the comparison shows little.
  EXPECT_GT(matched, 5000);
  EXPECT_LT(matched, 95000);
}

}  // namespace
}  // namespace tessaly
