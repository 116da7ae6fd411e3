// What the file routines do with a process's file-size limit and with mode
// bits: POSIX only.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "documents/text_encodings.h"
#include "flows/file_routines.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

using testing::temp_folder;
using strings = std::vector<std::string>;

const key_parameters key{18, 407};
const encoding_list& batch = batch_text_order;
const std::string ts = "2024-03-05_14-07-09";
const std::string later = "2024-06-01_09-00-00";

// The copy cannot be written: it is made before either file takes its
// name, so nothing is written, not even the (complete) an_ file. A Word
// document larger than the file size limit of the process (its an_ file is
// small) makes the copy fail.
TEST(FileRoutines, ACopyThatCannotBeWrittenLeavesNoOutput) {
  temp_folder dir;
  std::vector<word_test::entry> entries =
      word_test::minimal_entries(word_test::main_part_xml("<w:p><w:r><w:t>hi</w:t></w:r></w:p>"));
  std::string noise(200 * 1024, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  entries.push_back({"word/media/noise.bin", noise});
  const std::string input = dir.write("big.docx", word_test::zip_entries(entries));

  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit limited = before;
  limited.rlim_cur = 100 * 1024;
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const file_result r = encrypt_file(input, key, batch, ts);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(r.outcome, file_outcome::write_failed);
  EXPECT_EQ(r.output_path, "");
  EXPECT_EQ(r.copy_path, "");
  EXPECT_EQ(dir.names(), (strings{"big.docx"}));
}

// Outputs are never readable by more users than their input.
TEST(FileRoutines, OutputsKeepTheInputsPermissions) {
  temp_folder dir;
  const mode_t mask = ::umask(022);
  const std::string input = dir.write("secret.txt", "plain text");
  ::chmod(input.c_str(), 0600);
  const file_result enc = encrypt_file(input, key, batch, ts);
  ASSERT_EQ(enc.outcome, file_outcome::written);
  const file_result dec = decrypt_file(enc.output_path, key, later);
  ASSERT_EQ(dec.outcome, file_outcome::written);
  ::chmod(input.c_str(), 0640);
  const std::string shared = dir.write("shared.txt", "x");
  ::chmod(shared.c_str(), 0664);
  const file_result open_enc = encrypt_file(shared, key, batch, ts);
  ::umask(mask);
  for (const auto& [path, mode] :
       std::vector<std::pair<std::string, mode_t>>{{enc.output_path, 0600},
                                                   {enc.copy_path, 0600},
                                                   {dec.output_path, 0600},
                                                   {open_enc.output_path, 0644},
                                                   {open_enc.copy_path, 0644}}) {
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, mode) << path;
  }
}

}  // namespace
}  // namespace tessaly
