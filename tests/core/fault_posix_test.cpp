// The per-file routines under faults of the machine: an output folder that
// cannot be written, an input that vanished or became a folder, a disk that
// fills up during a write, and huge or hostile files chosen by mistake. Each
// gives its named outcome and leaves no partial output behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/word_document.h"
#include "flows/file_routines.h"
#include "tests/core/temp_folder.h"
#include "tests/core/word_test_packages.h"

namespace tessaly {
namespace {

using testing::temp_folder;

const key_parameters key{18, 407};
const encoding_list batch_list{text_encoding::cp932, text_encoding::shift_jis, text_encoding::utf8};
const std::string timestamp = "2026-12-16_10-00-00";

// A small tmpfs mounted on a folder of its own, for faults that only a file
// system can give: read-only, full. Unavailable without the right to mount.
class small_file_system {
 public:
  explicit small_file_system(const std::string& at, const std::string& size) : at_(at) {
    std::string options = "size=" + size + ",mode=0777";
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~small_file_system() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

struct sample {
  const char* name;
  std::string bytes;
};

std::vector<sample> samples() {
  return {
      {"memo.txt", "abc\r\ndef"},
      {"table.csv", "a,b,c,d,e\r\nf,g,h,i,j\r\n"},
      {"letter.docx",
       word_test::minimal_package(word_test::main_part_xml(
           "<w:p><w:r><w:t>ab</w:t></w:r></w:p><w:p/><w:p><w:r><w:t>cd</w:t></w:r></w:p>"))},
  };
}

TEST(Faults, ReadOnlyOutputFolderWritesNothing) {
  temp_folder folder;
  small_file_system fs(folder.path(), "1m");
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
  for (const sample& s : samples()) folder.write(s.name, s.bytes);
  ASSERT_TRUE(fs.make_read_only());
  const std::vector<std::string> before = folder.names();
  for (const sample& s : samples()) {
    file_result r = encrypt_file(folder.file(s.name), key, batch_list, timestamp);
    EXPECT_EQ(r.outcome, file_outcome::write_failed) << s.name;
  }
  EXPECT_EQ(folder.names(), before);
}

TEST(Faults, InputGoneOrAFolderIsUnreadable) {
  temp_folder folder;
  for (const sample& s : samples()) {
    // Removed between the choice and the run.
    EXPECT_EQ(encrypt_file(folder.file(s.name), key, batch_list, timestamp).outcome,
              file_outcome::unreadable)
        << s.name;
    std::string an_name = std::string("an_x_2024-03-05_14-07-09") +
                          std::filesystem::path(s.name).extension().string();
    EXPECT_EQ(decrypt_file(folder.file(an_name), key, timestamp).outcome, file_outcome::unreadable)
        << an_name;
    // Replaced by a folder of the same name.
    std::filesystem::create_directory(folder.file(s.name));
    std::filesystem::create_directory(folder.file(an_name));
    EXPECT_EQ(encrypt_file(folder.file(s.name), key, batch_list, timestamp).outcome,
              file_outcome::unreadable)
        << s.name;
    EXPECT_EQ(decrypt_file(folder.file(an_name), key, timestamp).outcome, file_outcome::unreadable)
        << an_name;
  }
  EXPECT_EQ(folder.names().size(), 6u);  // only the six folders
}

// Runs `body` in a child process whose files may grow to `max_bytes` at most,
// with SIGXFSZ ignored so that a write past it fails with EFBIG; gives the
// child's exit status.
int with_file_size_limit(rlim_t max_bytes, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{max_bytes, max_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Faults, DiskFullDuringTheWriteLeavesNothing) {
  // Ten cells give an an_ file of about ten kilobytes.
  const std::string csv = "a,b,c,d,e\r\nf,g,h,i,j\r\n";
  temp_folder folder;
  small_file_system fs(folder.path(), "8k");
  const std::string input = folder.write("table.csv", csv);
  if (fs.mounted()) {
    EXPECT_EQ(encrypt_file(input, key, batch_list, timestamp).outcome, file_outcome::write_failed);
  } else {
    int outcome = with_file_size_limit(4096, [&] {
      return static_cast<int>(encrypt_file(input, key, batch_list, timestamp).outcome);
    });
    EXPECT_EQ(outcome, static_cast<int>(file_outcome::write_failed));
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"table.csv"});
}

TEST(Faults, HugeTextFileIsRefusedWithoutReadingIt) {
  temp_folder folder;
  // A sparse gigabyte: no disk space, but a reader that loads it whole would
  // need a gigabyte of memory.
  const std::string plain = folder.file("huge.txt");
  const std::string encrypted = folder.file("an_huge_2024-03-05_14-07-09.txt");
  for (const std::string& path : {plain, encrypted}) {
    folder.write(std::filesystem::path(path).filename().string(), "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
  }
  EXPECT_EQ(encrypt_file(plain, key, batch_list, timestamp).outcome, file_outcome::limit);
  EXPECT_EQ(decrypt_file(encrypted, key, timestamp).outcome, file_outcome::unreadable);
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST(Faults, ZipBombChosenByMistakeIsUnreadable) {
  temp_folder folder;
  // Four gigabytes of main part declared as a few bytes.
  const std::string bomb = word_test::zip_bomb_package(std::uint64_t{4} << 30, 100);
  folder.write("bomb.docx", bomb);
  folder.write("an_bomb_2024-03-05_14-07-09.docx", bomb);
  EXPECT_EQ(encrypt_file(folder.file("bomb.docx"), key, batch_list, timestamp).outcome,
            file_outcome::unreadable);
  EXPECT_EQ(decrypt_file(folder.file("an_bomb_2024-03-05_14-07-09.docx"), key, timestamp).outcome,
            file_outcome::unreadable);
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST(Faults, DocumentWhoseOutputCouldNotBeReadBackIsRefused) {
  temp_folder folder;
  // A main part just under the read bound, of empty paragraphs: the output
  // adds its page settings and would pass the bound.
  const std::string empty_main_part = word_test::main_part_xml("");
  const std::size_t paragraphs = (main_part_limit - empty_main_part.size()) / 6 - 1;
  std::string body;
  body.reserve(paragraphs * 6);
  for (std::size_t i = 0; i < paragraphs; ++i) body += "<w:p/>";
  const std::string main_part = word_test::main_part_xml(body);
  ASSERT_LT(main_part.size(), main_part_limit);
  const std::string input = folder.write("full.docx", word_test::minimal_package(main_part));
  ASSERT_EQ(read_paragraphs(input).status, word_read_status::ok);
  EXPECT_EQ(encrypt_file(input, key, batch_list, timestamp).outcome, file_outcome::unreadable);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"full.docx"});
}

}  // namespace
}  // namespace tessaly
