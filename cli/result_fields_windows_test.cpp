#include <gtest/gtest.h>

#include "cli/result_lines.h"

namespace tessaly {
namespace {

// Windows paths as Windows writes them: "C:\temp\a.txt" stays as it is, so
// a backslash before "t" is a folder, never a TAB.
TEST(ResultFields, PathsAreWrittenAsWindowsWritesThem) {
  EXPECT_EQ(escaped_field("C:\\temp\\new\\r.txt"), "C:\\temp\\new\\r.txt");
  EXPECT_EQ(escaped_field("C:/Users/日本 語/a.txt"), "C:\\Users\\日本 語\\a.txt");
  EXPECT_EQ(escaped_field("Z:\\tmp/mixed\\a.txt"), "Z:\\tmp\\mixed\\a.txt");
  EXPECT_EQ(escaped_field("a\tb\nc\rd"), "a?b?c?d");
  EXPECT_EQ(result_line("d/x\ty.txt", {file_outcome::written, "d/an_x", "d\\ge_x"}),
            "ok\td\\x?y.txt\td\\an_x\td\\ge_x\n");
}

}  // namespace
}  // namespace tessaly
