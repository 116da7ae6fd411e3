// Mode bits of the files that the writers make, and the publishing on a file
// system without no-replace rename and hard links: POSIX only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "documents/file_io.h"
#include "tests/core/fault_injecting_primitives.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::temp_folder;

TEST(WriteFileAtomically, NewFilesGetTheUsualPermissionsAndReplacedFilesKeepTheirs) {
  temp_folder dir;
  // The umask can only be read by setting another one, so 022 stands just until the next line puts
  // the process's own value back.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat st;
  ASSERT_TRUE(write_file_atomically(dir.file("new"), "n"));
  ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
  // replacement that took the default bits would show.
  dir.write("old", "o");
  ::chmod(dir.file("old").c_str(), 0640);
  ASSERT_TRUE(write_file_atomically(dir.file("old"), "p"));
  ASSERT_EQ(::stat(dir.file("old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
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
  // Expected is 0666 less the umask, cut to the source's bits: 0755 under 022 gives 0644 & 0755 =
  // 0644, so execute bits never appear.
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
    // Without a source the cap stays at 0777 and the umask alone decides.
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

// Without either, the name is claimed by an empty file that the complete
// one replaces: nothing but those two calls may lie between them, since a
// SIGKILL or a power cut there leaves the empty claim under the name.
TEST(StagedFile, WithoutNoReplaceRenameOrLinksTheClaimIsReplacedAtOnce) {
  using testing::primitive_call;
  temp_folder dir;
  testing::fault_injecting_primitives faults;
  faults.lack({primitive_call::rename_without_replacing, primitive_call::link});
  const testing::primitives_in_use in_use(faults);
  dir.write("taken", "keep");
  staged_file file(dir.path());
  ASSERT_TRUE(file.write("complete"));
  EXPECT_EQ(file.publish_as(dir.file("taken")), publish_status::name_taken);
  faults.reset();
  ASSERT_EQ(file.publish_as(dir.file("free")), publish_status::published);
  const std::vector<primitive_call> calls = faults.calls();
  const auto claim = std::find(calls.begin(), calls.end(), primitive_call::create_exclusive);
  ASSERT_NE(claim, calls.end());
  ASSERT_NE(claim + 1, calls.end());
  EXPECT_EQ(claim[1], primitive_call::rename_replacing) << testing::name_of(claim[1]);
  EXPECT_EQ(testing::read_bytes(dir.file("free")), "complete");
  EXPECT_EQ(testing::read_bytes(dir.file("taken")), "keep");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"free", "taken"}));
}

}  // namespace
}  // namespace tessaly
