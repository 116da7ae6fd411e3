// tessaly-cli loads the documents module (Word packages, the an_ names'
// pattern) at its first use. A copy of the program without the module still
// does everything else, and refuses what needs the module with the files'
// own outcomes and a line that names the missing file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/core/cli_runner.h"

namespace tessaly {
namespace {

using testing::cli_call;
using testing::fields;
using testing::run_cli;
using testing::run_cli_call;
using testing::temp_folder;
using strings = std::vector<std::string>;

TEST(CliDocumentsModule, WithoutTheModuleTextsStillWorkAndWordFilesAreRefused) {
  temp_folder dir;
  temp_folder alone;
  const std::string program = alone.file("tessaly-cli");
  std::filesystem::copy_file(TESSALY_CLI_PATH, program);
  const std::string text = dir.write("memo.txt", "会議");
  const std::string word = dir.file("memo.docx");
  std::filesystem::copy_file(std::string(TESSALY_SOURCE_DIR) + "/tests/fixtures/word/japanese.docx",
                             word);

  // The program with its module beside it: the reference.
  ASSERT_EQ(run_cli(dir, {"encrypt", word}).status, 0);
  const std::size_t files_with_module = dir.names().size();

  cli_call call;
  call.program = program;
  call.args = {"--key-file", testing::test_key_file(dir), "encrypt", text, word};
  const testing::cli_run run = run_cli_call(dir, call);
  EXPECT_NE(run.status, 0);
  ASSERT_EQ(run.lines.size(), 2u) << run.err;
  EXPECT_EQ(fields(run.lines[0])[0], "ok");
  EXPECT_EQ(fields(run.lines[1]), (strings{"error", word, "unreadable"}));
  EXPECT_NE(run.err.find("tessaly-documents.so"), std::string::npos) << run.err;
  // The text's an_ and ge_ files, nothing for the Word document.
  EXPECT_EQ(dir.names().size(), files_with_module + 2);
}

}  // namespace
}  // namespace tessaly
