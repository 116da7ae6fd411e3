/*
 * Checks both directions of the conversion against literal bytes and units, malformed input
 * included.
 */
#include "cipher/utf16.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(Utf16, FromUtf8ReplacesEachIllFormedSequenceOnce) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string units;
  };
  // The explicit lengths keep the NUL, at which a plain literal would end. In "encoded surrogate"
  // 0xA0 is already outside the range allowed after 0xED, so the three bytes fail one by one and
  // give three replacements; the truncated 0xE6 0x9A is a valid beginning and gives one.
  const Case cases[] = {
      {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two and three bytes", "\xC3\xA9\xE6\x9A\x97", u"\u00e9\u6697"},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"lone continuation", "a\x80z", u"a\ufffdz"},
      {"truncated three bytes", "\xE6\x9A", u"\ufffd"},
      {"truncated then ascii",
       "\xE6\x9A"
       "a",
       u"\ufffda"},
      {"overlong", "\xC0\xAF", u"\ufffd\ufffd"},
      {"encoded surrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid lead", "\xFF", u"\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16_from_utf8(c.bytes), c.units) << c.what;
}

TEST(Utf16, ToUtf8JoinsPairsAndRefusesLoneSurrogates) {
  EXPECT_EQ(utf8_from_utf16(u"a\u6697\U0001F600"), "a\xE6\x9A\x97\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8_from_utf16(std::u16string(1, u'\0')), std::string(1, '\0'));
  // A high half at the end, halves in reverse order, a high half before a letter, and a low half
  // after one.
  for (std::u16string bad : {std::u16string{0xd800}, std::u16string{0xdc00, 0xd800},
                             std::u16string{0xd800, u'a'}, std::u16string{u'a', 0xdfff}}) {
    EXPECT_FALSE(utf8_from_utf16(bad));
  }
}

}  // namespace
}  // namespace tessaly
