// tessaly-cli.exe's pipes and files as a Japanese Windows user meets them:
// the system code page (932) both ways, UTF-8 after a byte-order mark or when
// asked for. The program runs as a child with its standard streams in files.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cipher/encoder.h"
#include "cipher/key_parameters.h"
#include "documents/text_encodings.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

// "テスト" in cp932, and the same text in UTF-8.
const std::string test_cp932 = "\x83\x65\x83\x58\x83\x67";
const std::string test_utf8 = "\u30C6\u30B9\u30C8";
const std::string bom = "\xEF\xBB\xBF";

struct raw_run {
  int status;
  std::string out;
  std::string err;
};

raw_run run(const temp_folder& keys, const strings& args, const std::string& input,
            const strings& env = {}) {
  testing::cli_call call;
  call.args = {"--key-file", testing::test_key_file(keys)};
  call.args.insert(call.args.end(), args.begin(), args.end());
  call.input = input;
  call.env = env;
  call.stdout_path = keys.file("out");
  const testing::cli_run r = testing::run_cli_call(keys, call);
  return {r.status, read_bytes(call.stdout_path), r.err};
}

std::string digits_of(const std::string& utf8) {
  int aacnt = 0;
  return encode_text(utf8, *make_key_parameters("20240305140709"), aacnt).digits + "\n";
}

class CliTextStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 932) GTEST_SKIP() << "code page " << GetACP() << ", not 932";
  }
  temp_folder keys_;
};

TEST_F(CliTextStreams, EncodeReadsTheCodePageOrMarkedOrAskedForUtf8) {
  struct Case {
    const char* what;
    strings args;
    std::string input;
    strings env;
    std::string text;  // what is encoded, UTF-8
  };
  const Case cases[] = {
      {"cp932", {"encode"}, test_cp932, {}, test_utf8},
      {"cp932 as echo gives it", {"encode"}, test_cp932 + "\r\n", {}, test_utf8 + "\n"},
      {"marked UTF-8", {"encode"}, bom + test_utf8, {}, test_utf8},
      {"--utf8", {"encode", "--utf8"}, test_utf8, {}, test_utf8},
      {"--utf8 keeps a mark", {"--utf8", "encode"}, bom + test_utf8, {}, "\uFEFF" + test_utf8},
      {"TESSALY_CLI_UTF8=1", {"encode"}, test_utf8, {"TESSALY_CLI_UTF8=1"}, test_utf8},
      {"TESSALY_CLI_UTF8=0", {"encode"}, test_cp932, {"TESSALY_CLI_UTF8=0"}, test_utf8},
  };
  for (const Case& c : cases) {
    const raw_run r = run(keys_, c.args, c.input, c.env);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, digits_of(c.text)) << c.what;
  }
  // Bytes that cp932 does not define: a lead byte without its trail byte.
  const raw_run broken = run(keys_, {"encode"}, test_cp932 + "\x83");
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err, "tessaly-cli: the standard input is not valid text in code page 932\n");
}

TEST_F(CliTextStreams, DecodeWritesTheCodePageOrMarkedUtf8) {
  struct Case {
    const char* what;
    std::string text;  // UTF-8
    strings args;
    std::string out;
  };
  const Case cases[] = {
      // The text's own line ends, as it was encoded.
      {"cp932", test_utf8 + "\n", {"decode"}, test_cp932 + "\n"},
      {"--utf8", test_utf8, {"decode", "--utf8"}, test_utf8},
      {"beyond cp932", "\U0001F600" + test_utf8, {"decode"}, bom + "\U0001F600" + test_utf8},
  };
  for (const Case& c : cases) {
    const raw_run r = run(keys_, c.args, digits_of(c.text));
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

// The result lines of a Japanese file name in cp932, with the folders
// written as Windows writes them; the files they name are the written ones.
TEST_F(CliTextStreams, ResultLinesInTheCodePageWithBackslashes) {
  temp_folder dir;
  const std::string input = dir.write("\u5831\u544A.txt", "abc");  // 報告.txt
  const raw_run r = run(keys_, {"encrypt", input}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string line = r.out;
  ASSERT_TRUE(line.ends_with("\n")) << line;
  line.pop_back();
  const strings f = testing::fields(line);
  ASSERT_EQ(f.size(), 4u) << line;
  std::string windows_input = input;
  for (char& c : windows_input) c = c == '/' ? '\\' : c;
  EXPECT_EQ(f[1], *encode_system_code_page(windows_input));
  for (const std::string& written : {f[2], f[3]}) {
    EXPECT_EQ(written.find('/'), std::string::npos) << written;
    const std::optional<std::string> utf8 = decode_system_code_page(written);
    ASSERT_TRUE(utf8) << written;
    EXPECT_NE(utf8->find("_\u5831\u544A_"), std::string::npos) << *utf8;
    EXPECT_FALSE(read_bytes(*utf8).empty()) << *utf8;
  }
}

}  // namespace
}  // namespace tessaly
