/*
 * Checks that escaping leaves a result line's own TABs and final LF as its only separators.
 */
#include <gtest/gtest.h>

#include "cli/result_lines.h"

namespace tessaly {
namespace {

TEST(ResultFields, PathsStayOneFieldOfOneLine) {
  EXPECT_EQ(escaped_field("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
  // The input is two characters, backslash and "t", not a TAB.
  EXPECT_EQ(escaped_field("\\t"), "\\\\t");
  EXPECT_EQ(escaped_field("/日本 語/a.txt"), "/日本 語/a.txt");
  EXPECT_EQ(result_line("x\ty.txt", {file_outcome::written, "an\nx", "ge\\x"}),
            "ok\tx\\ty.txt\tan\\nx\tge\\\\x\n");
}

}  // namespace
}  // namespace tessaly
