/*
 * Runs a table of byte strings through help_text_from_bytes and compares the text: line ends
 * become LF, and malformed UTF-8 gives an empty text.
 */
#include "app/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly {
namespace {

TEST(HelpText, IsUtf8WithUniversalLineEnds) {
  struct case_ {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // The NUL case passes its length, 7 bytes (x, NUL, y and a four-byte character), because a plain
  // literal would stop at the NUL.
  const std::vector<case_> cases{
      {"byte-order mark stays", "\xEF\xBB\xBF操作方法\n", "\xEF\xBB\xBF操作方法\n"},
      {"CR LF is one line end", "一行目\r\n二行目\r\n", "一行目\n二行目\n"},
      {"lone CR is a line end", "a\rb\r\r\nc", "a\nb\n\nc"},
      {"NUL and four-byte characters", std::string("x\0y\xF0\x9F\x98\x80", 7),
       std::string("x\0y\xF0\x9F\x98\x80", 7)},
      {"Shift_JIS bytes", "\x83\x65\x83\x4C\x83\x58\x83\x67", ""},
      {"overlong form", "a\xC0\xAF", ""},
      {"surrogate", "\xED\xA0\x80", ""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", ""},
      {"cut-off character", "ab\xE3\x81", ""},
      {"empty", "", ""},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(help_text_from_bytes(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace tessaly
