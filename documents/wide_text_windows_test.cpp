// The one conversion between UTF-8 and the system's wide strings: characters
// past U+FFFF as surrogate pairs, and ill-formed input refused or replaced.
#include <gtest/gtest.h>

#include "documents/wide_text.h"

namespace tessaly {
namespace {

TEST(WideText, WellFormedTextBothWays) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"", L""},
      {"memo.txt", L"memo.txt"},
      {"日本語\r\n", L"\u65E5\u672C\u8A9E\r\n"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // U+1F600 as a pair
      {"\xF0\xA0\x80\x8B", L"\xD840\xDC0B"},  // U+2000B, a kanji past the BMP
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    for (const ill_formed how : {ill_formed::refused, ill_formed::replaced}) {
      EXPECT_EQ(wide_text(c.utf8, how), c.wide) << c.utf8;
      EXPECT_EQ(utf8_of_wide(c.wide, how), c.utf8) << c.utf8;
    }
  }
}

TEST(WideText, IllFormedInputIsRefusedOrReplaced) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Utf8Case {
    std::string utf8;
    std::wstring replaced;
  };
  const Utf8Case from_utf8[] = {
      {"a\xFF", L"a\xFFFD"},
      {"\xE6\x97", L"\xFFFD"},                  // cut off
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // an encoded surrogate
      {"\xC0\xAF", L"\xFFFD\xFFFD"},            // overlong
  };
  for (const Utf8Case& c : from_utf8) {
    EXPECT_EQ(wide_text(c.utf8, ill_formed::refused), std::nullopt) << c.utf8;
    EXPECT_EQ(wide_text(c.utf8, ill_formed::replaced), c.replaced) << c.utf8;
  }
  struct WideCase {
    std::wstring wide;
    std::string replaced;
  };
  const WideCase from_wide[] = {
      {L"a\xD83D", "a" + replacement},  // a high surrogate alone at the end
      {L"\xDE00"
       L"b",
       replacement + "b"},                           // a low one alone
      {L"\xDE00\xD83D", replacement + replacement},  // the pair in the wrong order
  };
  for (const WideCase& c : from_wide) {
    EXPECT_EQ(utf8_of_wide(c.wide, ill_formed::refused), std::nullopt);
    EXPECT_EQ(utf8_of_wide(c.wide, ill_formed::replaced), c.replaced);
  }
}

}  // namespace
}  // namespace tessaly
