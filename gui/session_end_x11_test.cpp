// The program's end when its X display goes away while a run writes: the
// process ends with status 1 and leaves no temporary file, instead of
// aborting on the running worker. The test kills the display it runs on, so
// it runs only under tests/display_loss.sh, which gives it a private Xvfb
// server and checks how the process ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/session_end.h"
#include "gui/start_up.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly::testing {
namespace {

bool holds_temporary_file(const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().starts_with(".tessaly-")) return true;
  }
  return false;
}

TEST(DisplayLoss, TheProgramEndsWithoutLeftovers) {
  const char* folder = std::getenv("TESSALY_DISPLAY_LOSS_FOLDER");
  const char* server = std::getenv("TESSALY_DISPLAY_LOSS_SERVER");
  if (folder == nullptr || server == nullptr) {
    GTEST_SKIP() << "kills its display: runs under tests/display_loss.sh";
  }
  reset_gui();
  working_directory cwd(folder);
  install_supplied_conf(folder);
  write_file(std::string(folder) + "/conf/tt.hed", test_key_string);
  end_cleanly_when_session_ends(gui_interp());
  ASSERT_EQ(start_up(gui_interp()), std::nullopt);

  // Sixteen million blank rows: the an_ file takes a while to write.
  const std::string input = std::string(folder) + "/rows.csv";
  write_file(input, "x\n" + std::string(16u << 20, '\n'));
  choose({input});
  tcl::run(gui_interp(), {".btn3", "invoke"});
  pump();
  press(newest_status_window(), "button_a");
  ASSERT_TRUE(pump_until([&] { return holds_temporary_file(folder); }, std::chrono::seconds(20)));

  std::fprintf(stderr, "killing the display\n");
  ::kill(std::atoi(server), SIGKILL);
  // Tk notices at its next request or event; the process ends there.
  pump_until([] { return false; }, std::chrono::seconds(20));
  ADD_FAILURE() << "the program went on without its display";
}

}  // namespace
}  // namespace tessaly::testing
