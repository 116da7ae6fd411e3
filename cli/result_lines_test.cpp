#include "cli/result_lines.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ResultLines, NameEveryWrittenFile) {
  struct Case {
    file_result result;
    std::string line;
  };
  const Case cases[] = {
      {{file_outcome::written, "/d/an_a_T.txt", "/d/ge_a_T.txt"},
       "ok\t/d/a.txt\t/d/an_a_T.txt\t/d/ge_a_T.txt\n"},
      {{file_outcome::written, "/d/fu_a_T.txt", ""}, "ok\t/d/a.txt\t/d/fu_a_T.txt\n"},
      // The copy failed after the an_ file was written.
      {{file_outcome::write_failed, "/d/an_a_T.txt", ""},
       "error\t/d/a.txt\twrite-failed\t/d/an_a_T.txt\n"},
      {{file_outcome::undecodable, "/d/fu_a_T.txt", ""},
       "error\t/d/a.txt\tundecodable\t/d/fu_a_T.txt\n"},
      {{file_outcome::write_failed, "", ""}, "error\t/d/a.txt\twrite-failed\n"},
      {{file_outcome::limit, "", ""}, "error\t/d/a.txt\tlimit\n"},
      {{file_outcome::not_an_file, "", ""}, "skipped\t/d/a.txt\tnot-an-file\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(result_line("/d/a.txt", c.result), c.line);
}

TEST(ResultLines, PathsStayOneFieldOfOneLine) {
  EXPECT_EQ(escaped_field("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
  EXPECT_EQ(escaped_field("\\t"), "\\\\t");
  EXPECT_EQ(escaped_field("日本 語"), "日本 語");
  // Control characters would reach a terminal as commands (colours, titles,
  // a cleared screen).
  EXPECT_EQ(escaped_field("a\x1b]0;x\x07"
                          "b\x1b[2J"),
            "a\\x1b]0;x\\x07b\\x1b[2J");
  EXPECT_EQ(escaped_field(std::string("\x01\x1f\x7f", 3)), "\\x01\\x1f\\x7f");
  EXPECT_EQ(result_line("x\ty.txt", {file_outcome::written, "an\nx", "ge\\x"}),
            "ok\tx\\ty.txt\tan\\nx\tge\\\\x\n");
}

}  // namespace
}  // namespace tessaly
