// tessaly-cli encrypt and decrypt, run as the real program on files in a
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

using run_result = testing::cli_run;
using testing::run_cli;

strings fields(const std::string& line) {
  strings parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

const std::regex timestamp(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})");

TEST(CliFiles, TextFilesOfEachEncodingThereAndBack) {
  struct Case {
    const char* stem;
    std::string bytes;
    std::string batch_text;   // decrypted, in UTF-8 with CR LF
    std::string single_text;
  };
  const std::string hello_utf8 = "\u3053\u3093\u306B\u3061\u306F\r\nok";
  const Case cases[] = {
      // UTF-8 that is also valid cp932: batch encryption takes it as cp932.
      {"utf8", hello_utf8,
       "\u7E3A\u8599\uFF53\u7E3A\uFF6B\u7E3A\uFF61\u7E3A\uFF6F\r\nok", hello_utf8},
      {"sjis", "\x82\xA0\x81\x60\n", "\u3042\uFF5E\r\n", "\u3042\u301C\r\n"},
      {"cp932", "\x87\x40\r", "\u2460\r\n", "\u2460\r\n"},
      {"bom", "\xEF\xBB\xBF" "abc", "\uFEFF" "abc", "\uFEFF" "abc"},
      {"empty", "", "", ""},
  };
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "--single" : "batch");
    temp_folder keys, dir;
    strings inputs;
    for (const Case& c : cases) inputs.push_back(dir.write(std::string(c.stem) + ".txt", c.bytes));
    strings args = {"encrypt"};
    if (single) args.push_back("--single");
    args.insert(args.end(), inputs.begin(), inputs.end());
    run_result enc = run_cli(keys, args);
    ASSERT_EQ(enc.status, 0) << enc.err;
    ASSERT_EQ(enc.lines.size(), std::size(cases));

    strings encrypted;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      strings f = fields(enc.lines[i]);
      ASSERT_EQ(f.size(), 3u) << enc.lines[i];
      EXPECT_EQ(f[0], "ok");
      EXPECT_EQ(f[1], inputs[i]);
      // an_ and ge_ carry one timestamp, and the copy holds the input's bytes.
      const std::string prefix = dir.file(std::string("an_") + c.stem + "_");
      ASSERT_EQ(f[2].substr(0, prefix.size()), prefix);
      const std::string ts = f[2].substr(prefix.size(), 19);
      EXPECT_TRUE(std::regex_match(ts, timestamp)) << f[2];
      EXPECT_EQ(f[2], prefix + ts + ".txt");
      EXPECT_EQ(read_bytes(dir.file(std::string("ge_") + c.stem + "_" + ts + ".txt")), c.bytes);
      const std::string digits = read_bytes(f[2]);
      if (c.bytes.empty()) {
        EXPECT_EQ(digits, "0");
      } else {
        EXPECT_EQ(digits.size(), 1001u);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
      }
      encrypted.push_back(f[2]);
    }

    strings dec_args = {"decrypt"};
    dec_args.insert(dec_args.end(), encrypted.begin(), encrypted.end());
    run_result dec = run_cli(keys, dec_args);
    ASSERT_EQ(dec.status, 0) << dec.err;
    ASSERT_EQ(dec.lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      strings f = fields(dec.lines[i]);
      ASSERT_EQ(f.size(), 3u) << dec.lines[i];
      EXPECT_EQ(f[0], "ok");
      EXPECT_EQ(f[1], encrypted[i]);
      const std::string prefix = dir.file(std::string("fu_") + c.stem + "_");
      EXPECT_EQ(f[2].substr(0, prefix.size()), prefix);
      EXPECT_EQ(read_bytes(f[2]), single ? c.single_text : c.batch_text) << c.stem;
    }
    EXPECT_EQ(dir.names().size(), 4 * std::size(cases));  // input, an_, ge_, fu_
  }
}

TEST(CliFiles, EncryptReportsEveryFileAndWritesNothingForFailures) {
  temp_folder keys, dir;
  const strings inputs = {
      dir.write("good.txt", "abc"),
      dir.write("long.txt", std::string(101, 'x')),
      dir.write("bad.txt", "\x82"),
      dir.write("REPORT.TXT", "abc"),
      dir.file("missing.txt"),
  };
  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  run_result r = run_cli(keys, args);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + inputs[1] + "\tlimit");
  EXPECT_EQ(r.lines[2], "error\t" + inputs[2] + "\tunreadable");
  EXPECT_EQ(r.lines[3], "error\t" + inputs[3] + "\tunsupported-kind");
  EXPECT_EQ(r.lines[4], "error\t" + inputs[4] + "\tunreadable");
  EXPECT_EQ(dir.names().size(), 4u + 2u);  // the inputs and good.txt's two outputs
}

TEST(CliFiles, DecryptGoesOnAfterAnUnreadableFile) {
  temp_folder keys, dir;
  run_result enc = run_cli(keys, {"encrypt", dir.write("a.txt", "one"), dir.write("b.txt", "two")});
  ASSERT_EQ(enc.status, 0) << enc.err;
  const std::string an_a = fields(enc.lines[0])[2], an_b = fields(enc.lines[1])[2];
  const strings inputs = {
      an_a,
      dir.write("an_bad_2024-03-05_14-07-09.txt", "\x82\xA0"),
      dir.write("notes.txt", "abc"),
      dir.write("an_odd_2024-03-05_14-07-09.txt", "123"),
      an_b,
  };
  strings args = {"decrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  run_result r = run_cli(keys, args);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + inputs[1] + "\tunreadable");
  EXPECT_EQ(r.lines[2], "skipped\t" + inputs[2] + "\tnot-an-file");
  EXPECT_EQ(r.lines[3], "error\t" + inputs[3] + "\tundecodable");
  ASSERT_EQ(fields(r.lines[4])[0], "ok");
  EXPECT_EQ(read_bytes(fields(r.lines[0])[2]), "one");
  EXPECT_EQ(read_bytes(fields(r.lines[4])[2]), "two");
}

}  // namespace
}  // namespace tessaly
