// The program's end while a run works: the exit that the user confirmed
// waits until the run has written its files, and only then does the main
// window go. The test ends this process's Tk with it, so it runs only in a
// process of its own (CTest's gui_program_end sets TESSALY_GUI_ENDS_PROGRAM).
#include <gtest/gtest.h>
#include <tk.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "gui/start_up.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly::testing {
namespace {

TEST(ProgramEnd, ConfirmedExitLetsTheRunWriteItsFilesFirst) {
  if (std::getenv("TESSALY_GUI_ENDS_PROGRAM") == nullptr) {
    GTEST_SKIP() << "ends Tk: runs alone with TESSALY_GUI_ENDS_PROGRAM set";
  }
  reset_gui();
  scratch_folder folder;
  working_directory cwd(folder.path());
  install_supplied_conf(folder.path());
  write_file(folder.file("conf/tt.hed"), test_key_string);
  ASSERT_EQ(start_up(gui_interp()), std::nullopt);

  worker_gate gate;
  choose({folder.write("一.txt", "one"), folder.write("二.txt", "two")});
  tcl::run(gui_interp(), {".btn3", "invoke"});
  pump();
  press(newest_status_window(), "button_a");
  ASSERT_TRUE(gate.wait_for_arrivals(1));

  // The user ends the program while the run waits before its first file;
  // the run goes on a moment later.
  eval("proc ::tk_messageBox args { return yes }");
  std::thread later([&gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    gate.open();
  });
  tcl::run(gui_interp(), {".btn1", "invoke"});
  later.join();
  EXPECT_EQ(Tk_MainWindow(gui_interp()), nullptr) << "the main window is gone";
  for (const char* stem : {"一", "二"}) {
    SCOPED_TRACE(stem);
    const std::vector<std::string> an = folder.names_with(std::string("an_") + stem + "_");
    ASSERT_EQ(an.size(), 1u);
    EXPECT_EQ(folder.read(an[0]).size(), 1001u);
    EXPECT_EQ(folder.names_with(std::string("ge_") + stem + "_").size(), 1u);
  }
}

}  // namespace
}  // namespace tessaly::testing
