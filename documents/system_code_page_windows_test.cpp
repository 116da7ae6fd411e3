// The system code page of a Japanese Windows, code page 932 (the Windows
// tests run so under Wine): strict both ways.
#include <gtest/gtest.h>
#include <windows.h>

#include "documents/text_encodings.h"

namespace tessaly {
namespace {

TEST(SystemCodePage, Cp932StrictlyBothWays) {
  if (GetACP() != 932) GTEST_SKIP() << "the code page here is " << GetACP();
  struct Case {
    std::string utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"", ""},
      {"20240305140709", "20240305140709"},
      {"日本語\r\n", "\x93\xFA\x96\x7B\x8C\xEA\r\n"},
      {"①～", "\x87\x40\x81\x60"},  // NEC row 13, and the full-width tilde of 0x8160
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_system_code_page(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(decode_system_code_page(c.cp932), c.utf8) << c.utf8;
  }
  // Characters cp932 lacks (no best fit: ü is not written as u), bytes it
  // does not define, and input that is no UTF-8 give nothing.
  for (const std::string text : {"Jürgen", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "a\xFF"})
    EXPECT_FALSE(encode_system_code_page(text)) << text;
  for (const std::string bytes : {"\x82", "\x82\x0A"})
    EXPECT_FALSE(decode_system_code_page(bytes)) << bytes;
}

}  // namespace
}  // namespace tessaly
