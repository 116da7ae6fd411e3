#include <gtest/gtest.h>

#include "documents/text_encodings.h"

namespace tessaly {
namespace {

// The test machines run under C.UTF-8 (or the C locale, which counts as
// UTF-8), so the system code page is UTF-8 here.
TEST(SystemCodePage, Utf8PassesThroughStrictly) {
  const std::string texts[] = {"",
                               "20240305140709",
                               "/home/ユーザー/文書",
                               std::string("a\0b", 3),
                               "\xF0\x9F\x98\x80",
                               "\xEF\xBB\xBF"
                               "bom"};
  for (const std::string& text : texts) {
    EXPECT_EQ(encode_system_code_page(text), text);
    EXPECT_EQ(decode_system_code_page(text), text);
  }
  for (const std::string bad : {"\xFF", "a\x80", "\xE6\x9A", "\xC0\xAF", "\xED\xA0\x80"}) {
    EXPECT_FALSE(decode_system_code_page(bad)) << bad;
    EXPECT_FALSE(encode_system_code_page(bad)) << bad;
  }
}

}  // namespace
}  // namespace tessaly
