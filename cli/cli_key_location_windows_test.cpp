// Where tessaly-cli.exe finds its key: the folder of its copy of the desktop
// program, told by the marker file beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;

TEST(CliKeyLocation, PortableAndInstalledCopiesUseTheirProgramsKey) {
  temp_folder app, elsewhere;
  std::filesystem::create_directories(native_path(app.file("bin")));
  const std::string copy = app.file("bin/tessaly-cli.exe");
  std::filesystem::copy_file(native_path(TESSALY_CLI_PATH), native_path(copy));
  auto run = [&](std::vector<std::string> args) {
    testing::cli_call call;
    call.program = copy;
    call.args = std::move(args);
    return testing::run_cli_call(elsewhere, call);
  };
  auto help_names = [&](const std::string& key) {
    for (const std::string& line : run({"--help"}).lines) {
      if (line.find("Here: " + key) != std::string::npos) return true;
    }
    return false;
  };
  // A build folder's copy: the current folder's conf/.
  EXPECT_TRUE(help_names("conf/tt.hed"));

  // The portable zip's copy: its own folder, whatever the current one.
  app.write("bin/portable", "");
  const std::string windows_app = utf8_text(native_path(app.path()).make_preferred());
  EXPECT_TRUE(help_names(windows_app + "\\conf\\tt.hed"));
  std::filesystem::create_directories(native_path(app.file("conf")));
  const testing::cli_run made = run({"new-key"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(read_bytes(app.file("conf/tt.hed")).size(), 14u);

  // The installer's copy: the user's own folder (only looked at here).
  std::filesystem::remove(native_path(app.file("bin/portable")));
  app.write("bin/installed", "");
  const char* local = std::getenv("LOCALAPPDATA");
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(help_names(std::string(local) + "\\Tessaly\\conf\\tt.hed"));
}

}  // namespace
}  // namespace tessaly
