// tessaly-cli over a file layer that fails on purpose: chosen calls of the C
// library fail under the real program (a fault-injecting library put under
// it), and every file is then complete or absent, no temporary file is
// left, and the result line names the failure. Linux.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

using testing::cli_call;
using testing::fields;
using testing::temp_folder;
using strings = std::vector<std::string>;

#ifdef TESSALY_FAULTS_LIBRARY
constexpr const char* faults_library = TESSALY_FAULTS_LIBRARY;
#else
constexpr const char* faults_library = nullptr;
#endif

// The environment in which the calls that `faults` names fail.
strings faults_environment(const std::string& faults) {
  return {std::string("LD_PRELOAD=") + faults_library, "TESSALY_FAULTS=" + faults,
          // The sanitizers' runtime need not come first for this test.
          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
}

// Runs tessaly-cli `args` with the calls that `faults` names failing.
testing::cli_run run_with_faults(const temp_folder& keys, const strings& args,
                                 const std::string& faults) {
  cli_call call;
  call.args = {"--key-file", testing::test_key_file(keys)};
  call.args.insert(call.args.end(), args.begin(), args.end());
  call.env = faults_environment(faults);
  return run_cli_call(keys, call);
}

class CliFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (faults_library == nullptr) GTEST_SKIP() << "no fault-injecting library on this system";
  }
};

// Inputs of each kind whose text is Japanese: ASCII would read the same
// under every encoding and hide a wrong one.
struct sample {
  const char* name;
  std::string bytes;
};

std::vector<sample> japanese_samples() {
  return {
      {"メモ.txt", "こんにちは"},
      {"名簿.csv", "名前,メモ\r\nこんにちは,山田\r\n"},
      {"お知らせ.docx", word_test::minimal_package(word_test::main_part_xml(
                            "<w:p><w:r><w:t>こんにちは</w:t></w:r></w:p>"))},
  };
}

TEST_F(CliFaults, AnInputThatCannotBeOpenedOnceIsUnreadableUnderNoOtherEncoding) {
  temp_folder keys;
  temp_folder data;
  for (const sample& s : japanese_samples()) {
    SCOPED_TRACE(s.name);
    const std::string input = data.write(s.name, s.bytes);
    const testing::cli_run run = run_with_faults(keys, {"encrypt", input}, "open:1:EIO:" + input);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(fields(run.lines[0]), (strings{"error", input, "unreadable"}));
    EXPECT_EQ(data.names(), strings{s.name});
    std::filesystem::remove(input);
  }
}

TEST_F(CliFaults, PublishingWithoutNoReplaceRenameOrLinksLeavesNoEmptyOutput) {
  temp_folder keys;
  temp_folder data;
  const std::string input = data.write("メモ.txt", "こんにちは");
  const std::string no_rename = "renameat2:*:EINVAL;link:*:EPERM";
  // The name is claimed by an empty file that the complete one replaces.
  const testing::cli_run plain = run_with_faults(keys, {"encrypt", input}, no_rename);
  ASSERT_EQ(plain.lines.size(), 1u);
  EXPECT_EQ(fields(plain.lines[0]).front(), "ok");
  EXPECT_EQ(data.names().size(), 3u);
  for (const std::string& name : data.names()) {
    EXPECT_GT(std::filesystem::file_size(data.file(name)), 0u) << name;
  }
  // The replacing fails, and so does the first removal of the claim.
  const testing::cli_run failing = run_with_faults(
      keys, {"encrypt", input}, no_rename + ";rename:1:EIO;unlink:1:EIO:" + data.file("an_"));
  ASSERT_EQ(failing.lines.size(), 1u);
  EXPECT_EQ(fields(failing.lines[0]), (strings{"error", input, "write-failed"}));
  EXPECT_EQ(data.names().size(), 3u) << ::testing::PrintToString(data.names());
  EXPECT_FALSE(data.holds_temporary_file());
}

TEST_F(CliFaults, AHardLinkWhoseTemporaryNameResistsRemovalLeavesNoSecondName) {
  temp_folder keys;
  temp_folder data;
  const std::string input = data.write("メモ.txt", "こんにちは");
  const testing::cli_run run = run_with_faults(
      keys, {"encrypt", input}, "renameat2:*:EINVAL;unlink:1:EIO:" + data.file(".tessaly-"));
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(fields(run.lines[0]).front(), "ok");
  EXPECT_FALSE(data.holds_temporary_file()) << ::testing::PrintToString(data.names());
}

TEST_F(CliFaults, InterruptedCallsAreMadeAgain) {
  // An interrupted close has released the descriptor (Linux): it counts as
  // closed, since the file was flushed before.
  for (const char* faults :
       {"renameat2:1:EINTR", "fsync:1:EINTR", "close:*:EINTR", "fchmod:1:EINTR"}) {
    SCOPED_TRACE(faults);
    temp_folder keys;
    temp_folder data;
    const std::string input = data.write("名簿.csv", "名前,メモ\r\nこんにちは,山田\r\n");
    const testing::cli_run run = run_with_faults(keys, {"encrypt", input}, faults);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(fields(run.lines[0]).front(), "ok");
    EXPECT_EQ(data.names().size(), 3u);
  }
}

TEST_F(CliFaults, WithoutTheProcessStatusTheOutputsKeepToTheirOwner) {
  temp_folder keys;
  temp_folder data;
  const std::string input = data.write("メモ.txt", "こんにちは");
  ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
  // No /proc (a container, a chroot): the umask cannot be looked up.
  cli_call call;
  call.program = "/bin/sh";
  call.args = {"-c",         "umask 077; exec \"$0\" \"$@\"", TESSALY_CLI_PATH,
               "--key-file", testing::test_key_file(keys),    "encrypt",
               input};
  call.env = faults_environment("fopen:*:ENOENT:/proc/;open:*:ENOENT:/proc/");
  const testing::cli_run run = run_cli_call(keys, call);
  ASSERT_EQ(run.lines.size(), 1u) << run.err;
  const strings written = fields(run.lines[0]);
  ASSERT_EQ(written.size(), 4u);
  for (const std::string& output : {written[2], written[3]}) {
    struct stat st;
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << output;
  }
}

}  // namespace
}  // namespace tessaly
