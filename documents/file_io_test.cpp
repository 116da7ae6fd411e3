#include "documents/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "documents/held_files.h"
#include "documents/native_paths.h"
#include "documents/output_files.h"
#include "tests/core/fault_injecting_primitives.h"
#include "tests/core/platform_files.h"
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
  const bool fifo = testing::make_fifo(dir.file("fifo"));  // where there are none, a missing file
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
      {"missing", 100, read_status::not_found, ""},
      {"folder", 100, read_status::not_regular, ""},
      // A file where a folder on the way should be: missing too, as a
      // first start or a key not yet made must see it.
      {"six/inside", 100, read_status::not_found, ""},
      // Refused at once, no wait for a writer.
      {"fifo", 100, fifo ? read_status::not_regular : read_status::not_found, ""},
  };
  for (const Case& c : cases) {
    read_result r = read_whole_file(dir.file(c.name), c.bound);
    EXPECT_EQ(r.status, c.status) << c.name << " bound " << c.bound;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
  }
}

// Folders are made from the deepest one that is there downward, and nothing
// above it is asked for: on Windows that may be a network share's root,
// which no call may make. A file in the way is no folder.
TEST(MakeFolders, MakesTheMissingOnesBelowTheDeepestThere) {
  temp_folder dir;
  testing::fault_injecting_primitives primitives;
  {
    const testing::primitives_in_use in_use(primitives);
    primitives.reset();
    ASSERT_TRUE(make_folders(dir.file("a/b/c/"), folder_access::owner_only));
    // c (missing above), b (missing above), a, then b and c again.
    EXPECT_EQ(primitives.calls().size(), 5u);
    primitives.reset();
    EXPECT_TRUE(make_folders(dir.file("a/b"), folder_access::owner_only));
    EXPECT_EQ(primitives.calls().size(), 1u);
  }
  EXPECT_TRUE(std::filesystem::is_directory(native_path(dir.file("a/b/c"))));
  dir.write("plain", "keep");
  EXPECT_FALSE(make_folders(dir.file("plain"), folder_access::inherited));
  EXPECT_FALSE(make_folders(dir.file("plain/below"), folder_access::inherited));
  EXPECT_EQ(read_bytes(dir.file("plain")), "keep");
}

TEST(WriteFileAtomically, CreatesAndReplacesWithNothingElseLeft) {
  temp_folder dir;
  const std::string path = dir.file("out.txt");
  const std::string first("1\0 2", 4);
  ASSERT_TRUE(write_file_atomically(path, first));
  EXPECT_EQ(read_bytes(path), first);
  // Shorter content over longer: a write in place without truncation would leave the old tail.
  ASSERT_TRUE(write_file_atomically(path, "x"));
  EXPECT_EQ(read_bytes(path), "x");
  ASSERT_TRUE(write_file_atomically(path, ""));
  EXPECT_EQ(read_bytes(path), "");
  EXPECT_EQ(dir.names(), strings{"out.txt"});
}

// Tests run as root, whom a read-only folder does not stop; these failures
// come from the path itself: a folder that does not exist, a file standing
// where the folder should be, and a folder standing at the file's name.
TEST(WriteFileAtomically, FailureLeavesNothingBehind) {
  temp_folder dir;
  dir.write("plain", "keep");
  std::filesystem::create_directory(dir.file("taken"));
  // The first two paths fail when the temporary file is created. For "taken" it is created and
  // written, and only the rename onto the folder fails, so this case tests the cleanup.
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
  // A taken name leaves the staged file usable, so the same object can try further names without
  // writing its content again.
  EXPECT_EQ(file.publish_as(dir.file("taken")), publish_status::name_taken);
  // The link's target does not exist, yet its name counts as taken; a check that follows links
  // would call it free.
  const bool linked = testing::make_symlink("nowhere", dir.file("dangling"));
  if (linked) {
    EXPECT_EQ(file.publish_as(dir.file("dangling")), publish_status::name_taken);
  }
  const strings left = linked ? strings{"dangling", "free", "taken"} : strings{"free", "taken"};
  EXPECT_EQ(file.publish_as(dir.file("free")), publish_status::published);
  EXPECT_EQ(read_bytes(dir.file("taken")), "keep");
  EXPECT_EQ(read_bytes(dir.file("free")), "new bytes");
  EXPECT_EQ(dir.names(), left);

  // A copy of an input; never published, it leaves nothing behind.
  {
    staged_file copy(dir.path());
    ASSERT_EQ(copy_input(dir.file("taken"), copy), copy_status::copied);
    // Any failure other than a taken name ends the staged file's use, hence ready() is false
    // afterwards. The enclosing block destroys the copy before the folder is listed again.
    EXPECT_EQ(copy.publish_as(dir.file("missing/copy")), publish_status::failed);
    EXPECT_FALSE(copy.ready());
  }
  {
    staged_file copy(dir.path());
    EXPECT_EQ(copy_input(dir.file("nothing-here"), copy), copy_status::unreadable);
    // The name is free, but content that could not be read in must not become an output.
    EXPECT_EQ(copy.publish_as(dir.file("copy")), publish_status::failed);
  }
  EXPECT_FALSE(staged_file(dir.file("no-folder")).ready());
  EXPECT_EQ(dir.names(), left);
}

// A temporary file that another program holds past every wait when it is
// to go stays for a while, and goes when the run ends.
TEST(StagedFile, ATemporaryFileHeldAtItsRemovalGoesLater) {
  temp_folder dir;
  testing::fault_injecting_primitives primitives;
  use_hold_wait([](std::chrono::milliseconds) {});
  {
    const testing::primitives_in_use in_use(primitives);
    staged_file file(dir.path());
    ASSERT_TRUE(file.write("half"));
    primitives.hold(1, 1000);
    file.discard();
    EXPECT_TRUE(dir.holds_temporary_file());
    remove_left_temporary_files();  // still held
    EXPECT_TRUE(dir.holds_temporary_file());
    primitives.reset();
    remove_left_temporary_files();
  }
  use_hold_wait(nullptr);
  EXPECT_TRUE(dir.names().empty());
}

TEST(StagedFile, ManyWritersOneNameNoneReplaced) {
  temp_folder dir;
  constexpr int writers = 8;
  std::vector<std::thread> threads;
  // Each thread writes only its own element and the counts are taken after the joins, so no lock
  // is needed.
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
  // Losers must see name_taken, not failed: with 8 writers, 1 publishes and 7 are turned away. A
  // rename that replaces would report more than one as published.
  EXPECT_EQ(std::count(status.begin(), status.end(), publish_status::name_taken), writers - 1);
  EXPECT_EQ(dir.names(), strings{"out"});
}

}  // namespace
}  // namespace tessaly
