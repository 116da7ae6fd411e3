// Runs the real tessaly-cli in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cipher/encoder.h"
#include "cipher/key_parameters.h"
#include "cli/result_lines.h"
#include "tests/core/cli_runner.h"
#include "tests/core/platform_files.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;

struct run_result {
  int status;
  std::string out;
  std::string err;
};

// GoogleTest builds a new fixture for every test, so a key made in one test is not there in the
// next. Within a test the folder lasts from run to run, which is how decode finds the key that
// encode used.
class CliCipher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::create_directory(folder_.file("conf"));
  }

  // Runs tessaly-cli with `args` (each a separate word) in the folder, with
  // `input` as standard input.
  run_result run(const std::vector<std::string>& args, const std::string& input = "") {
    // The standard streams pass through files in the test's folder, which is also the child's
    // working folder, so the program's relative conf/tt.hed lies inside it.
    testing::child_request child;
    child.words = {TESSALY_CLI_PATH};
    child.words.insert(child.words.end(), args.begin(), args.end());
    child.in_path = folder_.write(".stdin", input);
    child.out_path = folder_.file(".stdout");
    child.err_path = folder_.file(".stderr");
    child.folder = folder_.path();
    // The texts here are bytes of UTF-8 both ways, as on Linux; Windows'
    // code page and console are cli_text_streams_windows_test's.
    child.env = {"TESSALY_CLI_UTF8=1"};
    const int status = testing::run_child(child);
    run_result result{status, read_bytes(child.out_path), read_bytes(child.err_path)};
    // The stream files go once both outputs are read, so that a later look at the folder finds
    // only what the test and the program left there; KeysAreMadeOnlyOnPurpose counts the entries.
    for (const char* name : {".stdin", ".stdout", ".stderr"})
      std::filesystem::remove(folder_.file(name));
    return result;
  }

  temp_folder folder_;
};

TEST_F(CliCipher, EncodeThenDecodeGivesTheTextBack) {
  const run_result made = run({"new-key"});
  ASSERT_EQ(made.status, 0) << made.err;
  // The length 8 is given because the string would otherwise end at its NUL, after 3 bytes. The
  // byte order mark is a literal of its own because the b after it is a hex digit and would be
  // read into the last escape.
  const std::string texts[] = {"こんにちは\nworld\n", std::string("nul\0tab\t", 8),
                               "\xF0\x9F\x98\x80 emoji",
                               "\xEF\xBB\xBF"
                               "bom kept",
                               "a"};
  for (const std::string& text : texts) {
    const run_result encoded = run({"encode"}, text);
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    // A unit is 1001 digits and the line break makes 1002 bytes, so the first byte that is no
    // digit stands at index 1001.
    ASSERT_EQ(encoded.out.size(), 1002u);
    EXPECT_EQ(encoded.out.back(), '\n');
    EXPECT_EQ(encoded.out.find_first_not_of("0123456789"), 1001u);
    EXPECT_EQ(encoded.err, "");

    // Decode has to accept blanks around the digits: here two spaces in front, and LF, CR LF
    // behind.
    const run_result decoded = run({"decode"}, "  " + encoded.out + "\r\n");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, text);
  }
  // new-key made the key file as the desktop program does.
  const std::string key = read_bytes(folder_.file("conf/tt.hed"));
  EXPECT_EQ(key.size(), 14u);
  EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
}

// A pipe's CR LF (as Windows' echo gives it) and a lone CR are one line
// break each, as in a text file: the text encoded is the one with LF.
TEST_F(CliCipher, EncodeReadsLineEndsAsTextFilesDo) {
  folder_.write("conf/tt.hed", "20240305140709");
  // The expected digits come from encode_text in this process with the same key string, so the
  // program is compared with the library and not with digits written down here.
  const key_parameters key = *make_key_parameters("20240305140709");
  // In the third case CR, CR LF gives two breaks after the a, not three, because the LF belongs to
  // the CR just before it. LF, CR after the b are two breaks as well, since only CR followed by LF
  // makes a pair.
  const struct {
    std::string input;
    std::string text;
  } cases[] = {
      {"テスト\r\n", "テスト\n"},
      {"テスト\r", "テスト\n"},
      {"a\r\r\nb\n\rc\r\n\r\n", "a\n\nb\n\nc\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    int aacnt = 0;
    const run_result encoded = run({"encode"}, c.input);
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.out, encode_text(c.text, key, aacnt).digits + "\n");
    EXPECT_EQ(run({"decode"}, encoded.out).out, c.text);
  }
}

// The statuses here are 0 for done, 2 for a wrong command line, ill-formed text or a key that
// already exists, 3 for text over the limit and 4 for input that decode cannot read. The key is
// written first, so that no case fails for want of one.
TEST_F(CliCipher, ExitStatusesAndMessages) {
  folder_.write("conf/tt.hed", "20240305140709");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;  // "*" for any output
    bool message;     // something on stderr
  };
  // The limit counts UTF-16 units: the emoji takes 2, so with 99 x it makes 101 and is refused,
  // though it is only 100 characters. ED A0 80 would be the surrogate U+D800, which UTF-8 does not
  // allow. For decode, 0 is the empty text, while empty input is no unit at all. The two long
  // inputs have the right 1001 digits but hold no 9, so they do not count as digit-cipher units.
  const Case cases[] = {
      {{"encode"}, "", 0, "0\n", false},
      {{"encode"}, std::string(100, 'x'), 0, "*", false},
      {{"encode"}, std::string(101, 'x'), 3, "", true},
      {{"encode"}, "\xF0\x9F\x98\x80" + std::string(99, 'x'), 3, "", true},
      {{"encode"}, "bad \xff byte", 2, "", true},
      {{"encode"}, "\xED\xA0\x80", 2, "", true},
      {{"decode"}, "E", 0, "Error", false},
      {{"decode"}, "Error\n", 0, "Error", false},
      {{"decode"}, "0\n", 0, "", false},
      {{"decode"}, "", 4, "", true},
      {{"decode"}, "12345", 4, "", true},
      {{"decode"}, std::string(1001, '1'), 4, "", true},
      {{"decode"}, "000" + std::string(998, '3'), 4, "", true},
      {{}, "", 2, "", true},
      {{"transmogrify"}, "", 2, "", true},
      {{"encode", "extra"}, "", 2, "", true},
      {{"encode", "--frobnicate"}, "", 2, "", true},
      {{"encode", "--key-file"}, "", 2, "", true},
      {{"decode", "--single"}, "", 2, "", true},
      {{"encrypt"}, "", 2, "", true},
      {{"encrypt", "--single"}, "", 2, "", true},
      {{"decrypt"}, "", 2, "", true},
      {{"new-key", "extra"}, "", 2, "", true},
      {{"new-key", "--single"}, "", 2, "", true},
      {{"encode", "--key-file="}, "", 2, "", true},
      {{"new-key"}, "", 2, "", true},  // the key file exists
  };
  for (const Case& c : cases) {
    const run_result result = run(c.args, c.input);
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    EXPECT_EQ(result.status, c.status) << what << result.err;
    if (c.out != "*") {
      EXPECT_EQ(result.out, c.out) << what;
    }
    EXPECT_EQ(!result.err.empty(), c.message) << what << result.err;
  }
}

TEST_F(CliCipher, HelpDescribesTheProgramWithoutTouchingTheKey) {
  // Help has to win over the command: encode without a key would otherwise stop with status 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"encode", "--help"}, {"-h"}}) {
    const run_result result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Usage: tessaly-cli"), std::string::npos);
    EXPECT_NE(result.out.find("--key-file PATH"), std::string::npos);
    EXPECT_NE(result.out.find("new-key"), std::string::npos);
    EXPECT_NE(result.out.find("Here: conf/tt.hed"), std::string::npos) << "from the build folder";
    EXPECT_NE(result.out.find(path_fields_help()), std::string::npos);
    EXPECT_NE(result.out.find("--utf8"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.file("conf/tt.hed")));
}

TEST_F(CliCipher, KeyFileBeforeOrAfterTheCommand) {
  const std::string key_a = folder_.write("a.hed", "20240305140709");
  const std::string key_b = folder_.write("b.hed", "20240305235959\n");
  int aacnt = 0;
  const std::string expected =
      encode_text("鍵", *make_key_parameters("20240305140709"), aacnt).digits + "\n";

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--key-file", key_a, "encode"},
        {"encode", "--key-file", key_a},
        {"encode", "--key-file=" + key_a}}) {
    const run_result result = run(args, "鍵");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
  EXPECT_EQ(run({"decode", "--key-file", key_a}, expected).out, "鍵");
  // Another key does not give the text back.
  EXPECT_NE(run({"--key-file", key_b, "decode"}, expected).out, "鍵");
  // A key file named on the command line is used in place of the default one, which must not
  // appear as a side effect.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("conf/tt.hed")));
}

// Only new-key makes a key: every other command stops at a missing key file
// with one line naming it, and creates nothing.
TEST_F(CliCipher, KeysAreMadeOnlyOnPurpose) {
  // Both input files exist, so the missing key is what each command has to stop at.
  const std::string input = folder_.write("doc.txt", "abc");
  const std::string an = folder_.write("an_doc_2024-03-05_14-07-09.txt", std::string(1001, '1'));
  const std::string mistyped = folder_.file("cnof/tt.hed");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"encode"},
                                               {"decode"},
                                               {"encrypt", input},
                                               {"decrypt", an},
                                               {"encode", "--key-file", mistyped},
                                               {"decrypt", an, "--key-file", mistyped}}) {
    const run_result result = run(args, "x");
    std::string what;
    for (const std::string& arg : args) what += arg + " ";
    EXPECT_EQ(result.status, 2) << what;
    EXPECT_EQ(result.out, "") << what;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // The size is tested first because size() - 2 would wrap for a single word. With encode,
    // --key-file and a path, the word at index 1 is the option, so the message must name that
    // path; the two-word commands must name the default.
    const bool named = args.size() > 2 && args[args.size() - 2] == "--key-file";
    EXPECT_NE(result.err.find(named ? mistyped : "conf/tt.hed"), std::string::npos) << result.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_.file("conf")));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("cnof")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            3)
      << "conf, doc.txt and the an_ file only";

  // new-key writes the key, readable by its owner alone, and says where.
  const run_result made = run({"new-key"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("conf/tt.hed"), std::string::npos) << made.out;
  const std::string key = read_bytes(folder_.file("conf/tt.hed"));
  EXPECT_EQ(key.size(), 14u);
  if (const std::optional<unsigned> mode = testing::posix_mode(folder_.file("conf/tt.hed"))) {
    EXPECT_EQ(*mode, 0600u);
  }
  // The same command stopped with status 2 above, so the key was all that it lacked.
  EXPECT_EQ(run({"encode"}, "x").status, 0);

  // It never replaces a key, and makes missing folders on the way.
  const run_result again = run({"new-key"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(read_bytes(folder_.file("conf/tt.hed")), key);
  const std::string deep = folder_.file("keys/2026/tt.hed");
  EXPECT_EQ(run({"new-key", "--key-file", deep}).status, 0);
  EXPECT_EQ(read_bytes(deep).size(), 14u);
}

TEST_F(CliCipher, UnusableKeyFileStopsWithoutReplacingIt) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  // The last two have the full length of 14 and fail by their content alone. The undecodable one
  // is split into two literals because the 0 and 9 after the escape are hex digits and would be
  // read into it.
  const Case cases[] = {
      {"empty.hed", ""},
      {"short.hed", "20240305"},
      {"letters.hed", "2024030514xy09"},
      {"undecodable.hed",
       "2024030514\xff\xfe"
       "09"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.write(c.name, c.bytes);
    const run_result result = run({"--key-file", path, "encode"}, "x");
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    EXPECT_EQ(read_bytes(path), c.bytes);
  }
  // No conf folder: the key file cannot be made, and nothing is created.
  std::filesystem::remove_all(folder_.file("conf"));
  // Unlike new-key, which makes the folders it needs, encode must leave a missing folder missing.
  const run_result result = run({"encode"}, "x");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("conf/tt.hed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.file("conf")));
}

}  // namespace
}  // namespace tessaly
