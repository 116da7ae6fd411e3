#include "documents/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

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
      {"six", 6, read_status::ok, content},           {"six", 100, read_status::ok, content},
      {"six", 5, read_status::too_large, ""},         {"empty", 0, read_status::ok, ""},
      {"missing", 100, read_status::cannot_open, ""}, {"folder", 100, read_status::cannot_open, ""},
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
  }
  EXPECT_EQ(dir.names(), (strings{"plain", "taken"}));
  EXPECT_EQ(read_bytes(dir.file("plain")), "keep");
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("taken")));
}

TEST(StagedFile, TakesOnlyAFreeNameAndLeavesNothingElse) {
  temp_folder dir;
  dir.write("taken", "keep");
  staged_file file(dir.path());
  ASSERT_TRUE(file.ready());
  ASSERT_TRUE(file.write("new "));
  ASSERT_TRUE(file.write("bytes"));
  EXPECT_EQ(file.publish_as(dir.file("taken")), publish_status::name_taken);
  ::symlink("nowhere", dir.file("dangling").c_str());
  EXPECT_EQ(file.publish_as(dir.file("dangling")), publish_status::name_taken);
  EXPECT_EQ(file.publish_as(dir.file("free")), publish_status::published);
  EXPECT_EQ(read_bytes(dir.file("taken")), "keep");
  EXPECT_EQ(read_bytes(dir.file("free")), "new bytes");
  EXPECT_EQ(dir.names(), (strings{"dangling", "free", "taken"}));

  // A copy of an input; never published, it leaves nothing behind.
  {
    staged_file copy(dir.path());
    ASSERT_TRUE(copy.write_copy_of(dir.file("taken")));
    EXPECT_EQ(copy.publish_as(dir.file("missing/copy")), publish_status::failed);
    EXPECT_FALSE(copy.ready());
  }
  {
    staged_file copy(dir.path());
    EXPECT_FALSE(copy.write_copy_of(dir.file("nothing-here")));
    EXPECT_EQ(copy.publish_as(dir.file("copy")), publish_status::failed);
  }
  EXPECT_FALSE(staged_file(dir.file("no-folder")).ready());
  EXPECT_EQ(dir.names(), (strings{"dangling", "free", "taken"}));
}

TEST(StagedFile, ManyWritersOneNameNoneReplaced) {
  temp_folder dir;
  constexpr int writers = 8;
  std::vector<std::thread> threads;
  std::vector<publish_status> status(writers);
  for (int i = 0; i < writers; ++i) {
    threads.emplace_back([&, i] {
      staged_file file(dir.path());
      file.write(std::to_string(i));
      status[i] = file.publish_as(dir.file("out"));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::count(status.begin(), status.end(), publish_status::published), 1);
  EXPECT_EQ(std::count(status.begin(), status.end(), publish_status::name_taken), writers - 1);
  EXPECT_EQ(dir.names(), strings{"out"});
}

// An output is never readable by more users than its input; the umask still
// applies.
TEST(StagedFile, PermissionsAtMostThoseOfTheSource) {
  temp_folder dir;
  const mode_t mask = ::umask(022);
  struct Case {
    mode_t source;  // 0: no source
    mode_t mask;
    mode_t expected;
  };
  const Case cases[] = {
      {0, 022, 0644},    {0, 077, 0600},    {0600, 022, 0600}, {0640, 022, 0640},
      {0640, 027, 0640}, {0666, 077, 0600}, {0755, 022, 0644}, {0400, 022, 0400},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string source = dir.write("in" + std::to_string(n), "x");
    ::chmod(source.c_str(), c.source);
    ::umask(c.mask);
    staged_file file(dir.path());
    if (c.source != 0) file.limit_permissions_to(source);
    file.write("y");
    const std::string out = dir.file("out" + std::to_string(n++));
    ASSERT_EQ(file.publish_as(out), publish_status::published);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << c.source << " umask " << c.mask;
  }
  ::umask(mask);
}

}  // namespace
}  // namespace tessaly
