#include "documents/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

TEST(ReadWholeFile, GivesTheBytesOfRegularFilesWithinTheBound) {
  temp_folder dir;
  const std::string content("a\0b\r\n\xFF", 6);
  dir.write("six", content);
  dir.write("empty", "");
  ::mkfifo(dir.file("fifo").c_str(), 0600);
  std::filesystem::create_directory(dir.file("folder"));

  struct Case {
    std::string name;
    std::uint64_t bound;
    read_status status;
    std::string bytes;
  };
  const Case cases[] = {
      {"six", 6, read_status::ok, content},
      {"six", 100, read_status::ok, content},
      {"six", 5, read_status::too_large, ""},
      {"empty", 0, read_status::ok, ""},
      {"missing", 100, read_status::cannot_open, ""},
      {"folder", 100, read_status::cannot_open, ""},
      {"fifo", 100, read_status::cannot_open, ""},  // refused at once, no wait for a writer
  };
  for (const Case& c : cases) {
    read_result r = read_whole_file(dir.file(c.name), c.bound);
    EXPECT_EQ(r.status, c.status) << c.name << " bound " << c.bound;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
  }
}

TEST(WriteFileAtomically, CreatesAndReplacesWithNothingElseLeft) {
  temp_folder dir;
  const std::string path = dir.file("out.txt");
  const std::string first("1\0 2", 4);
  ASSERT_TRUE(write_file_atomically(path, first));
  EXPECT_EQ(read_bytes(path), first);
  ASSERT_TRUE(write_file_atomically(path, "x"));
  EXPECT_EQ(read_bytes(path), "x");
  ASSERT_TRUE(write_file_atomically(path, ""));
  EXPECT_EQ(read_bytes(path), "");
  EXPECT_EQ(dir.names(), strings{"out.txt"});
}

TEST(WriteFileAtomically, NewFilesGetTheUsualPermissionsAndReplacedFilesKeepTheirs) {
  temp_folder dir;
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat st;
  ASSERT_TRUE(write_file_atomically(dir.file("new"), "n"));
  ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  dir.write("old", "o");
  ::chmod(dir.file("old").c_str(), 0640);
  ASSERT_TRUE(write_file_atomically(dir.file("old"), "p"));
  ASSERT_EQ(::stat(dir.file("old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Tests run as root, whom a read-only folder does not stop; these failures
// come from the path itself: a folder that does not exist, a file standing
// where the folder should be, and a folder standing at the file's name.
TEST(WriteFileAtomically, FailureLeavesNothingBehind) {
  temp_folder dir;
  dir.write("plain", "keep");
  std::filesystem::create_directory(dir.file("taken"));
  for (const std::string& path :
       {dir.file("missing/out.txt"), dir.file("plain/out.txt"), dir.file("taken")}) {
    EXPECT_FALSE(write_file_atomically(path, "data")) << path;
    EXPECT_FALSE(copy_input(dir.file("plain"), path)) << path;
  }
  EXPECT_EQ(dir.names(), (strings{"plain", "taken"}));
  EXPECT_EQ(read_bytes(dir.file("plain")), "keep");
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("taken")));
}

TEST(CopyInput, CopiesEveryByteOrNothing) {
  temp_folder dir;
  std::string big;
  for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7 % 256);
  dir.write("big.docx", big);
  ASSERT_TRUE(copy_input(dir.file("big.docx"), dir.file("copy.docx")));
  EXPECT_EQ(read_bytes(dir.file("copy.docx")), big);

  dir.write("empty.txt", "");
  ASSERT_TRUE(copy_input(dir.file("empty.txt"), dir.file("copy.txt")));
  EXPECT_EQ(read_bytes(dir.file("copy.txt")), "");

  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_FALSE(copy_input(dir.file("missing.txt"), dir.file("a.txt")));
  EXPECT_FALSE(copy_input(dir.file("folder"), dir.file("b.txt")));
  EXPECT_EQ(dir.names(), (strings{"big.docx", "copy.docx", "copy.txt", "empty.txt", "folder"}));
}

}  // namespace
}  // namespace tessaly
