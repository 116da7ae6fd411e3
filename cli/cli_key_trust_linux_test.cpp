// Which key places tessaly-cli trusts on POSIX: groups that other accounts
// have, access lists that give others write, folders above the nearest one,
// links on the way, and the folders that new-key makes. The cases with other
// accounts make real ones (useradd, groupadd) and run as root only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::cli_call;
using testing::temp_folder;

// Runs a command of the system's account tools; other processes may hold
// the account files' lock for a moment, which these tools give up on.
bool run_tool(const std::string& command) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Real accounts for one test, removed afterwards: a user whose primary group
// is `primary` and who is a member of `joined`, and a group `alone` that no
// account has.
struct other_accounts {
  const std::string tag = std::to_string(::getpid());
  const std::string user = "tsy-u" + tag;
  const std::string primary = "tsy-p" + tag;
  const std::string joined = "tsy-j" + tag;
  const std::string alone = "tsy-a" + tag;
  bool made = false;

  other_accounts() {
    made =
        run_tool("groupadd " + primary) && run_tool("groupadd " + joined) &&
        run_tool("groupadd " + alone) &&
        run_tool("useradd -M -N -s /usr/sbin/nologin -g " + primary + " -G " + joined + " " + user);
  }
  ~other_accounts() {
    run_tool("userdel " + user);
    for (const std::string& group : {primary, joined, alone}) run_tool("groupdel " + group);
  }
};

bool setfacl_present() { return std::system("command -v setfacl >/dev/null 2>&1") == 0; }

testing::cli_run encode_with(const temp_folder& keys, const std::string& key) {
  cli_call call;
  call.args = {"--key-file", key, "encode"};
  call.input = "x";
  return testing::run_cli_call(keys, call);
}

std::string refusal(const std::string& key, const std::string& what) {
  return "tessaly-cli: the key file " + key + " is not safe: " + what +
         "; keep it in a folder of your own\n";
}

TEST(CliKeyTrust, GroupsAndAccessListsThatLetAnotherAccountWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make accounts";
  if (!setfacl_present()) GTEST_SKIP() << "setfacl (the acl package) is missing";
  const other_accounts others;
  ASSERT_TRUE(others.made) << "useradd or groupadd failed";
  struct place {
    const char* name;
    std::string setup;  // run on the folder, or on the key file below
    bool on_key_file;
    bool refused;
  };
  const place places[] = {
      // A group no other account has is as private as the user's own.
      {"group no one else has", "chgrp " + others.alone + " {} && chmod 0770 {}", false, false},
      {"another's primary group", "chgrp " + others.primary + " {} && chmod 0770 {}", false, true},
      {"a group with another member", "chgrp " + others.joined + " {} && chmod 0770 {}", false,
       true},
      {"the group may only read", "chgrp " + others.joined + " {} && chmod 0750 {}", false, false},
      {"access list: another user writes", "setfacl -m u:" + others.user + ":rwx {}", false, true},
      {"access list: masked to reading", "setfacl -m u:" + others.user + ":rwx,m::r-x {}", false,
       false},
      {"access list: another user reads", "setfacl -m u:" + others.user + ":r-x {}", false, false},
      {"access list: a group of others", "setfacl -m g:" + others.joined + ":rwx {}", false, true},
      {"access list: a group no one has", "setfacl -m g:" + others.alone + ":rwx {}", false, false},
      {"key file: another user writes", "setfacl -m u:" + others.user + ":rw {}", true, true},
      {"key file: another's group writes", "chgrp " + others.primary + " {} && chmod 0660 {}", true,
       true},
  };
  for (const place& p : places) {
    SCOPED_TRACE(p.name);
    temp_folder keys;
    const std::string folder = keys.file("keys");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string key = folder + "/tt.hed";
    keys.write("keys/tt.hed", "20240305140709");
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    std::string command = p.setup;
    const std::string target = "'" + (p.on_key_file ? key : folder) + "'";
    for (std::size_t at; (at = command.find("{}")) != std::string::npos;) {
      command.replace(at, 2, target);
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const testing::cli_run run = encode_with(keys, key);
    if (p.refused) {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, refusal(key, p.on_key_file ? "it may be written to by other users"
                                                    : "its folder " + folder +
                                                          " may be written to by other users"));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
}

TEST(CliKeyTrust, EveryFolderUpToTheRootAndEveryLinkOnTheWayIsJudged) {
  temp_folder keys;
  // shared/ may be written by anyone, so anyone may rename shared/own and
  // put a folder of theirs in its place, whatever own/'s own bits say.
  std::filesystem::create_directories(keys.file("shared/own"));
  std::filesystem::create_directories(keys.file("own"));
  ASSERT_EQ(::chmod(keys.file("shared").c_str(), 0777), 0);
  for (const char* name : {"shared/own", "own"}) {
    ASSERT_EQ(::chmod(keys.file(name).c_str(), 0700), 0);
    keys.write(std::string(name) + "/tt.hed", "20240305140709");
  }
  std::filesystem::create_symlink("shared/own", keys.file("to-shared"));
  std::filesystem::create_symlink(keys.file("own"), keys.file("to-own"));
  std::filesystem::create_symlink("tt.hed", keys.file("own/link.hed"));
  const std::string shared =
      refusal("{}", "its folder " + keys.file("shared") + " may be written to by other users");
  struct use {
    const char* key;
    std::string err;  // {} stands for the key's name; empty: accepted
  };
  const use uses[] = {
      {"own/tt.hed", ""},
      {"to-own/tt.hed", ""},  // a link to a place of one's own
      {"shared/own/tt.hed", shared},
      {"to-shared/tt.hed", shared},  // a link into a place that others may change
      {"own/link.hed",
       "tessaly-cli: the key file {} is a symbolic link; name the key file itself\n"},
      {"own/none.hed",
       "tessaly-cli: the key file {} does not exist; nothing was created (tessaly-cli new-key "
       "makes one; --key-file names another)\n"},
  };
  for (const use& u : uses) {
    SCOPED_TRACE(u.key);
    const std::string key = keys.file(u.key);
    const testing::cli_run run = encode_with(keys, key);
    std::string expected = u.err;
    if (const std::size_t at = expected.find("{}"); at != std::string::npos) {
      expected.replace(at, 2, key);
    }
    EXPECT_EQ(run.status, expected.empty() ? 0 : 2);
    EXPECT_EQ(run.err, expected);
  }
  // new-key judges the folders above the ones it is to make the same way.
  cli_call call;
  call.args = {"--key-file", keys.file("shared/own/new/tt.hed"), "new-key"};
  EXPECT_EQ(testing::run_cli_call(keys, call).status, 2);
  EXPECT_FALSE(std::filesystem::exists(keys.file("shared/own/new")));
}

TEST(CliKeyTrust, FoldersMadeForAKeyAreTheOwnersAloneWhateverTheUmask) {
  for (const mode_t mask : {0000, 0022, 0277}) {
    SCOPED_TRACE(mask);
    temp_folder keys;
    const std::string key = keys.file("a/b/tt.hed");
    cli_call call;
    call.args = {"--key-file", key, "new-key"};
    const mode_t before = ::umask(mask);  // tessaly-cli inherits it
    const testing::cli_run made = testing::run_cli_call(keys, call);
    ::umask(before);
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* folder : {"a", "a/b"}) {
      struct stat st {};
      ASSERT_EQ(::stat(keys.file(folder).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
    EXPECT_EQ(encode_with(keys, key).status, 0);
  }
}

}  // namespace
}  // namespace tessaly
