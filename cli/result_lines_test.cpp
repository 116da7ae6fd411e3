#include "cli/result_lines.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ResultLines, NameEveryWrittenFile) {
  struct Case {
    file_result result;
    std::string line;
  };
  // Error cases come with and without a written path, since a failure may still leave a file.
  const Case cases[] = {
      {{file_outcome::written, "an_a_T.txt", "ge_a_T.txt"}, "ok\ta.txt\tan_a_T.txt\tge_a_T.txt\n"},
      {{file_outcome::written, "fu_a_T.txt", ""}, "ok\ta.txt\tfu_a_T.txt\n"},
      // The copy failed after the an_ file was written.
      {{file_outcome::write_failed, "an_a_T.txt", ""}, "error\ta.txt\twrite-failed\tan_a_T.txt\n"},
      {{file_outcome::undecodable, "fu_a_T.txt", ""}, "error\ta.txt\tundecodable\tfu_a_T.txt\n"},
      {{file_outcome::write_failed, "", ""}, "error\ta.txt\twrite-failed\n"},
      {{file_outcome::limit, "", ""}, "error\ta.txt\tlimit\n"},
      {{file_outcome::not_an_file, "", ""}, "skipped\ta.txt\tnot-an-file\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(result_line("a.txt", c.result), c.line);
}

// The first literal is split after \x07 because a hex escape would otherwise take in the following
// "b".
TEST(ResultLines, ControlCharactersReachNoTerminal) {
  // Colours, titles, a cleared screen: written as \xHH on every platform.
  EXPECT_EQ(escaped_field("a\x1b]0;x\x07"
                          "b\x1b[2J"),
            "a\\x1b]0;x\\x07b\\x1b[2J");
  // 0x1f is the last control character below the space; 0x7f is tested separately in the code.
  EXPECT_EQ(escaped_field(std::string("\x01\x1f\x7f", 3)), "\\x01\\x1f\\x7f");
}

TEST(ResultLines, BytesOfNoUtf8CharacterAreWrittenAsHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x95\xF1\x8D\x90.txt", "\\x95\\xf1\\x8d\\x90.txt"},        // 報告 in Shift_JIS
      {"\u5831\u544A\xE5\x91.txt", "\u5831\u544A\\xe5\\x91.txt"},  // a character cut off
      {"\xC0\xAF", "\\xc0\\xaf"},                                  // an overlong '/'
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                         // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},                // above U+10FFFF
      {"\U0001F600\u00FC", "\U0001F600\u00FC"},                    // well-formed: as it is
  };
  for (const auto& [name, field] : cases) EXPECT_EQ(escaped_field(name), field);
}

}  // namespace
}  // namespace tessaly
