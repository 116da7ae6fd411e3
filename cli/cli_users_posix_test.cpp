// tessaly-cli among other users: outputs readable by no one who cannot read
// the input (its group kept, or the group's bits dropped), and keys refused
// in places that another user could swap them in. The cases that need other
// users run as root only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::cli_call;
using testing::fields;
using testing::temp_folder;
using strings = std::vector<std::string>;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// tessaly-cli new-key with the key file `key`.
testing::cli_run make_key(const temp_folder& keys, const std::string& key) {
  cli_call call;
  call.args = {"--key-file", key, "new-key"};
  return testing::run_cli_call(keys, call);
}

// The files that an ok line names: the an_ file and the ge_ copy.
strings outputs_of(const testing::cli_run& run) {
  EXPECT_EQ(run.lines.size(), 1u) << run.err;
  if (run.lines.size() != 1) return {};
  strings parts = fields(run.lines[0]);
  EXPECT_EQ(parts.size(), 4u) << run.lines[0];
  if (parts.size() != 4 || parts[0] != "ok") return {};
  return {parts[2], parts[3]};
}

TEST(CliUsers, OutputsKeepTheGroupOfTheirInput) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another group";
  temp_folder keys;
  temp_folder data;
  const std::string input = data.write("名簿.csv", "名前,メモ\r\nこんにちは,山田\r\n");
  ASSERT_EQ(::chown(input.c_str(), static_cast<uid_t>(-1), nogroup), 0);
  ASSERT_EQ(::chmod(input.c_str(), 0640), 0);
  for (const std::string& output : outputs_of(testing::run_cli(keys, {"encrypt", input}))) {
    const struct stat st = status_of(output);
    EXPECT_EQ(st.st_gid, nogroup) << output;
    EXPECT_EQ(st.st_mode & 0777, 0640u) << output;
  }
}

TEST(CliUsers, AGroupTheUserIsNotInLosesItsBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  // The user nobody owns the input and its folder, but the input's group
  // (root's) is not one of nobody's: the outputs cannot have it.
  temp_folder keys;
  temp_folder data;
  const std::string input = data.write("メモ.txt", "こんにちは");
  const std::string key = testing::test_key_file(keys);
  for (const std::string& path : {keys.path(), key, data.path(), input}) {
    ASSERT_EQ(::chown(path.c_str(), nobody, 0), 0) << path;
  }
  ASSERT_EQ(::chmod(input.c_str(), 0640), 0);
  ASSERT_EQ(::chmod(keys.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(data.path().c_str(), 0755), 0);
  cli_call call;
  call.program = "/usr/bin/setpriv";
  call.args = {"--reuid=65534",  "--regid=65534",
               "--clear-groups", TESSALY_CLI_PATH,
               "--key-file",     key,
               "encrypt",        input};
  call.stdout_path = data.file("stdout");
  testing::cli_run run = testing::run_cli_call(keys, call);
  std::istringstream out(testing::read_bytes(call.stdout_path));
  for (std::string line; std::getline(out, line);) run.lines.push_back(line);
  // A sanitizer's runtime may refuse to start under another user (it reads
  // files of its own, such as its suppressions); the program never ran then.
  if (run.lines.empty() &&
      (run.err.find("Sanitizer") != std::string::npos || run.err.starts_with("setpriv:"))) {
    GTEST_SKIP() << "tessaly-cli could not start as nobody here: " << run.err;
  }
  for (const std::string& output : outputs_of(run)) {
    const struct stat st = status_of(output);
    EXPECT_EQ(st.st_gid, nogroup) << output;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << output;
  }
}

TEST(CliUsers, KeysInPlacesThatOthersMayWriteAreRefused) {
  struct place {
    const char* name;
    mode_t mode;
    bool refused;
  };
  const place places[] = {
      {"own", 0700, false},
      {"shared", 0777, true},    // anyone may swap the key
      {"sticky", 01777, false},  // as /tmp: only the owner may remove or rename it
  };
  for (const place& p : places) {
    SCOPED_TRACE(p.name);
    temp_folder keys;
    const std::string folder = keys.file(p.name);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), p.mode), 0);
    const std::string key = folder + "/tt.hed";
    const testing::cli_run run = make_key(keys, key);
    if (p.refused) {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, "tessaly-cli: the key file " + key + " is not safe: its folder " + folder +
                             " may be written to by other users; keep it in a folder "
                             "of your own\n");
      EXPECT_FALSE(std::filesystem::exists(key));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
  // A key file that others may write is refused when it is used.
  temp_folder keys;
  const std::string key = testing::test_key_file(keys);
  ASSERT_EQ(::chmod(key.c_str(), 0666), 0);
  const testing::cli_run run = testing::run_cli(keys, {"encode"}, "x");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("is not safe: it may be written to by other users"), std::string::npos)
      << run.err;
}

TEST(CliUsers, KeysInAnotherUsersFolderAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  temp_folder keys;
  const std::string folder = keys.file("theirs");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), nobody, nogroup), 0);
  const std::string key = folder + "/tt.hed";
  const testing::cli_run made = make_key(keys, key);
  EXPECT_EQ(made.status, 2);
  EXPECT_NE(made.err.find("its folder " + folder + " belongs to another user"), std::string::npos)
      << made.err;
  EXPECT_FALSE(std::filesystem::exists(key));
  // Missing folders below it do not change that.
  const testing::cli_run deeper = make_key(keys, folder + "/a/b/tt.hed");
  EXPECT_EQ(deeper.status, 2);
}

}  // namespace
}  // namespace tessaly
