// Where an installed tessaly-cli finds its key on POSIX: the Linux
// launcher's per-user folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/child_process.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;

// An installed tessaly-cli (the supplied files lie where the launcher takes
// them from) uses the launcher's per-user key, as the desktop program does.
TEST(CliKeyLocation, AnInstalledCopyUsesTheLaunchersKey) {
  temp_folder root;
  // Only the copy made under prefix/ counts as installed. The data/ and home/ folders used below
  // are left unmade, so new-key has to create every folder on the way to its key.
  std::filesystem::create_directories(root.file("prefix/bin"));
  std::filesystem::create_directories(root.file("prefix/share/tessaly/conf"));
  const std::string installed = root.file("prefix/bin/tessaly-cli");
  std::filesystem::copy_file(TESSALY_CLI_PATH, installed);
  const std::string xdg_key = root.file("data/tessaly/conf/tt.hed");
  const std::string home_key = root.file("home/.local/share/tessaly/conf/tt.hed");

  auto run = [&](const std::string& program, std::vector<std::string> args,
                 std::vector<std::string> env, std::string_view input = {}) {
    testing::cli_call call;
    call.program = program;
    call.args = std::move(args);
    call.env = std::move(env);
    call.input = input;
    return testing::run_cli_call(root, call);
  };
  const std::vector<std::string> with_xdg = {"XDG_DATA_HOME=" + root.file("data"),
                                             "HOME=" + root.file("home")};
  // An empty XDG_DATA_HOME has to count as unset: the key is then expected under HOME's
  // .local/share.
  const std::vector<std::string> without_xdg = {"XDG_DATA_HOME=", "HOME=" + root.file("home")};

  const testing::cli_run made = run(installed, {"new-key"}, with_xdg);
  EXPECT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.lines.size(), 1u);
  EXPECT_NE(made.lines[0].find(xdg_key), std::string::npos) << made.lines[0];
  EXPECT_EQ(read_bytes(xdg_key).size(), 14u);

  const testing::cli_run encoded = run(installed, {"encode"}, with_xdg, "x");
  // This run gets the key by name and no environment entries. Equal output shows that the run
  // before it, given no --key-file, read the key that new-key had just put at xdg_key.
  const testing::cli_run named = run(installed, {"--key-file", xdg_key, "encode"}, {}, "x");
  EXPECT_EQ(encoded.status, 0) << encoded.err;
  EXPECT_EQ(encoded.lines, named.lines);

  auto help_names = [&](const std::string& program, const std::vector<std::string>& env,
                        const std::string& key) {
    for (const std::string& line : run(program, {"--help"}, env).lines) {
      // "Here: " stands directly before the key, so looking for conf/tt.hed matches the relative
      // path only, not an absolute one that ends in conf/tt.hed.
      if (line.find("Here: " + key) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(help_names(installed, with_xdg, xdg_key));
  EXPECT_TRUE(help_names(installed, without_xdg, home_key));
  // The environment is that of the first check, but this program lies outside the prefix, so
  // XDG_DATA_HOME must not move its key.
  EXPECT_TRUE(help_names(TESSALY_CLI_PATH, with_xdg, "conf/tt.hed"));
  EXPECT_EQ(run(installed, {"new-key"}, without_xdg).status, 0);
  EXPECT_EQ(read_bytes(home_key).size(), 14u);
}

// Without /proc (a container, a chroot) an installed copy still knows it is
// installed; without HOME it knows no place for its key. Neither takes the
// current folder's conf/tt.hed, which would be a second key.
TEST(CliKeyLocation, WithoutProcOrHomeTheCurrentFoldersKeyIsNeverTaken) {
  temp_folder root;
  std::filesystem::create_directories(root.file("prefix/bin"));
  std::filesystem::create_directories(root.file("prefix/share/tessaly/conf"));
  std::filesystem::create_directories(root.file("work"));
  const std::string installed = root.file("prefix/bin/tessaly-cli");
  std::filesystem::copy_file(TESSALY_CLI_PATH, installed);
  // /proc hidden under an empty folder, in a mount namespace of its own.
  const bool can_hide_proc =
      ::geteuid() == 0 && std::system("unshare --mount true >/dev/null 2>&1") == 0;

  // Both streams are kept whole and apart, since the refusals are compared to the last byte of
  // stderr.
  struct run_result {
    int status;
    std::string out, err;
  };
  auto run = [&](const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, bool hide_proc) {
    testing::child_request child;
    if (hide_proc) {
      // With sh -c the word after the script becomes $0, here the program, and the arguments
      // appended below become "$@". exec puts the program in the shell's place, so the status is
      // its own; if the mount fails, the program isn't run. Private propagation keeps the empty
      // /proc from reaching the mounts outside.
      child.words = {"/usr/bin/unshare",
                     "--mount",
                     "--propagation",
                     "private",
                     "/bin/sh",
                     "-c",
                     "mount -t tmpfs none /proc && exec \"$0\" \"$@\"",
                     program};
    } else {
      child.words = {program};
    }
    child.words.insert(child.words.end(), args.begin(), args.end());
    child.env = env;
    // The stream files lie in root, not in work, which has to stay empty for the checks below.
    // Each call reuses them, so their contents are read before returning.
    child.in_path = root.write("stdin", "");
    child.out_path = root.file("stdout");
    child.err_path = root.file("stderr");
    child.folder = root.file("work");
    const int status = testing::run_child(child);
    return run_result{status, read_bytes(child.out_path), read_bytes(child.err_path)};
  };
  const std::string home_key = root.file("home/.local/share/tessaly/conf/tt.hed");
  const std::vector<std::string> with_home = {"XDG_DATA_HOME=", "HOME=" + root.file("home")};
  const std::vector<std::string> without_home = {"XDG_DATA_HOME=", "HOME="};
  const std::string unknown =
      "tessaly-cli: the default key file's place cannot be known (the folder of tessaly-cli "
      "cannot be found, or neither HOME nor XDG_DATA_HOME is set); --key-file names the key "
      "file\n";

  // The pass with /proc comes first, so a skip in the second one loses none of its checks.
  for (const bool hide_proc : {false, true}) {
    SCOPED_TRACE(hide_proc ? "without /proc" : "with /proc");
    if (hide_proc && !can_hide_proc) {
      std::cout << "[  SKIPPED ] without /proc: needs root and unshare\n";
      continue;
    }
    const run_result refused = run(installed, {"new-key"}, without_home, hide_proc);
    // A sanitizer's runtime reads /proc itself and fails, or warns, without it.
    if (hide_proc &&
        (refused.err.find("Sanitizer") != std::string::npos || refused.err.starts_with("=="))) {
      // This leaves the whole test, including the run after the loop, which hides /proc as well.
      GTEST_SKIP() << "a sanitizer's runtime cannot run without /proc: " << refused.err;
    }
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, unknown);
    EXPECT_EQ(run(installed, {"encode"}, without_home, hide_proc).err, unknown);
    // Both refused commands ran with work as their current folder, so a fallback to conf/tt.hed
    // that made a key would show here.
    EXPECT_TRUE(std::filesystem::is_empty(root.file("work")));

    // The copy that isn't installed needs neither variable and still names the current folder's
    // key.
    const run_result help = run(TESSALY_CLI_PATH, {"--help"}, without_home, hide_proc);
    EXPECT_NE(help.out.find("Here: conf/tt.hed\n"), std::string::npos) << help.out;
  }
  if (!can_hide_proc) return;
  // The refusal above has one text for two causes. With HOME set and /proc still hidden, success
  // at home_key shows that the program's own folder was found and only the missing HOME was
  // refused.
  const run_result made = run(installed, {"new-key"}, with_home, true);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find(home_key), std::string::npos) << made.out;
  EXPECT_EQ(read_bytes(home_key).size(), 14u);
  EXPECT_TRUE(std::filesystem::is_empty(root.file("work")));
}

}  // namespace
}  // namespace tessaly
