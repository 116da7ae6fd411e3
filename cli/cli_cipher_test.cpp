// Runs the real tessaly-cli in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/encoder.h"
#include "cipher/key_parameters.h"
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

class CliCipher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::create_directory(folder_.file("conf"));
  }

  // Runs tessaly-cli with `args` (each a separate word) in the folder, with
  // `input` as standard input.
  run_result run(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in = folder_.write(".stdin", input);
    std::string command = "cd " + quoted(folder_.path()) + " && " + quoted(TESSALY_CLI_PATH);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " <" + quoted(in) + " >" + quoted(folder_.file(".stdout")) + " 2>" +
               quoted(folder_.file(".stderr"));
    const int raw = std::system(command.c_str());
    run_result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_bytes(folder_.file(".stdout")),
                      read_bytes(folder_.file(".stderr"))};
    for (const char* name : {".stdin", ".stdout", ".stderr"})
      std::filesystem::remove(folder_.file(name));
    return result;
  }

  static std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  temp_folder folder_;
};

TEST_F(CliCipher, EncodeThenDecodeGivesTheTextBack) {
  const std::string texts[] = {"こんにちは\r\nworld\n", std::string("nul\0tab\t", 8),
                               "\xF0\x9F\x98\x80 emoji",
                               "\xEF\xBB\xBF"
                               "bom kept",
                               "a"};
  for (const std::string& text : texts) {
    const run_result encoded = run({"encode"}, text);
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    ASSERT_EQ(encoded.out.size(), 1002u);
    EXPECT_EQ(encoded.out.back(), '\n');
    EXPECT_EQ(encoded.out.find_first_not_of("0123456789"), 1001u);
    EXPECT_EQ(encoded.err, "");

    const run_result decoded = run({"decode"}, "  " + encoded.out + "\r\n");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, text);
  }
  // The first run made the key file as the desktop program does.
  const std::string key = read_bytes(folder_.file("conf/tt.hed"));
  EXPECT_EQ(key.size(), 14u);
  EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(CliCipher, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;  // "*" for any output
    bool message;     // something on stderr
  };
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
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"encode", "--help"}, {"-h"}}) {
    const run_result result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Usage: tessaly-cli"), std::string::npos);
    EXPECT_NE(result.out.find("--key-file PATH"), std::string::npos);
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
  EXPECT_FALSE(std::filesystem::exists(folder_.file("conf/tt.hed")));

  // A named key file that does not exist yet is created like the default one.
  const run_result created = run({"--key-file", folder_.file("new.hed"), "encode"}, "x");
  EXPECT_EQ(created.status, 0);
  EXPECT_EQ(read_bytes(folder_.file("new.hed")).size(), 14u);
}

TEST_F(CliCipher, UnusableKeyFileStopsWithoutReplacingIt) {
  struct Case {
    std::string name;
    std::string bytes;
  };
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
  const run_result result = run({"encode"}, "x");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("conf/tt.hed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.file("conf")));
}

}  // namespace
}  // namespace tessaly
