// Where an installed tessaly-cli finds its key on POSIX: the Linux
// launcher's per-user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;

// An installed tessaly-cli (the supplied files lie where the launcher takes
// them from) uses the launcher's per-user key, as the desktop program does.
TEST(CliKeyLocation, AnInstalledCopyUsesTheLaunchersKey) {
  // The copy is the same program as TESSALY_CLI_PATH. Only the folders around it, bin beside
  // share/tessaly/conf, make it count as installed.
  temp_folder root;
  std::filesystem::create_directories(root.file("prefix/bin"));
  std::filesystem::create_directories(root.file("prefix/share/tessaly/conf"));
  const std::string installed = root.file("prefix/bin/tessaly-cli");
  std::filesystem::copy_file(TESSALY_CLI_PATH, installed);
  // Neither folder exists yet: new-key has to create the path as well as the file.
  const std::string xdg_key = root.file("data/tessaly/conf/tt.hed");
  const std::string home_key = root.file("home/.local/share/tessaly/conf/tt.hed");

  // Adds no --key-file of its own, so the program must find the key by itself unless args name
  // one.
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
  // An empty XDG_DATA_HOME counts as unset, and the path falls back to .local/share under HOME.
  const std::vector<std::string> without_xdg = {"XDG_DATA_HOME=", "HOME=" + root.file("home")};

  const testing::cli_run made = run(installed, {"new-key"}, with_xdg);
  EXPECT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.lines.size(), 1u);
  EXPECT_NE(made.lines[0].find(xdg_key), std::string::npos) << made.lines[0];
  EXPECT_EQ(read_bytes(xdg_key).size(), 14u);

  // The first run finds the key through the environment, the second is told its path. Equal output
  // for the same text shows that both used the same key.
  const testing::cli_run encoded = run(installed, {"encode"}, with_xdg, "x");
  const testing::cli_run named = run(installed, {"--key-file", xdg_key, "encode"}, {}, "x");
  EXPECT_EQ(encoded.status, 0) << encoded.err;
  EXPECT_EQ(encoded.lines, named.lines);

  // Looks for the key path right after "Here: " in the help text, so the relative conf/tt.hed
  // cannot match the tail of an absolute path.
  auto help_names = [&](const std::string& program, const std::vector<std::string>& env,
                        const std::string& key) {
    for (const std::string& line : run(program, {"--help"}, env).lines) {
      if (line.find("Here: " + key) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(help_names(installed, with_xdg, xdg_key));
  // The home key is not made until below: help names the place even when no file is there.
  EXPECT_TRUE(help_names(installed, without_xdg, home_key));
  // Outside an installed layout XDG_DATA_HOME is ignored and the key is the one under the current
  // folder.
  EXPECT_TRUE(help_names(TESSALY_CLI_PATH, with_xdg, "conf/tt.hed"));
  EXPECT_EQ(run(installed, {"new-key"}, without_xdg).status, 0);
  EXPECT_EQ(read_bytes(home_key).size(), 14u);
}

}  // namespace
}  // namespace tessaly
