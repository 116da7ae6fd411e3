// Entry of gui_tests: starts Tk on the current display and runs the GUI
// tests; without a display every test is skipped.
#include <gtest/gtest.h>
#include <tk.h>

#include <cstdlib>
#include <thread>

#include "gui/tk_start.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

// Set once by main before the tests run; stays null when there is no display.
Tcl_Interp* g_interp = nullptr;
std::string g_background_errors;

bool have_display() {
  // A variable that is set but empty counts as no display.
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

}  // namespace

Tcl_Interp* gui_interp() { return g_interp; }

std::string eval(const std::string& script) {
  // Runs at global level, whatever Tcl procedure may be active. On an error the returned text is
  // Tcl's message.
  int rc = Tcl_EvalEx(g_interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
  std::string result = tcl::to_utf8(Tcl_GetObjResult(g_interp));
  EXPECT_EQ(rc, TCL_OK) << "script failed: " << script << "\n" << result;
  return result;
}

void pump() {
  // Ends once nothing is ready; an event handler that always queues another event would keep it
  // going.
  while (Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS)) {
  }
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so it gets at least one check even with a zero
  // timeout. The sleep happens only when no event was handled, which keeps a busy queue moving.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return true;
}

void hold_for_screenshot() {
  const char* hold = std::getenv("TESSALY_GUI_HOLD_MS");
  if (hold == nullptr) return;
  // The condition never holds, so this runs for the full time; text that isn't a number gives 0.
  pump_until([] { return false; }, std::chrono::milliseconds(std::atoi(hold)));
}

void show_root_window() {
  eval("wm deiconify .");
  EXPECT_TRUE(pump_until([] { return eval("winfo ismapped .") == "1"; }));
}

void reset_gui() {
  pump();
  eval("wm withdraw .");
  eval("foreach w [winfo children .] { destroy $w }");
  // Tk's own dialogs are procs on X11 (saved at the start): they come back
  // in place of a fake; a fake of any other is removed.
  eval(
      "foreach p {tk_getOpenFile tk_chooseDirectory tk_messageBox} {"
      " if {[dict exists $::tk_dialog_procs $p]} { proc ::$p {*}[dict get $::tk_dialog_procs $p] }"
      " elseif {[info procs ::$p] ne {}} { rename ::$p {} } }");
  // Handles what the destruction queued before the errors are cleared, so that its errors don't
  // show up in the next test's record.
  pump();
  g_background_errors.clear();
}

const std::string& background_errors() { return g_background_errors; }

}  // namespace tessaly::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  using namespace tessaly::testing;
  if (!have_display()) {
    std::printf("gui_tests: no DISPLAY; every GUI test is skipped\n");
    ::testing::GTEST_FLAG(filter) = "-*";
    return RUN_ALL_TESTS();
  }
  const tessaly::started_tk tk = tessaly::start_tk(argv[0], nullptr);
  if (tk.interp == nullptr) {
    std::fprintf(stderr, "gui_tests: cannot start Tk: %s\n", tk.failure.c_str());
    return 1;
  }
  g_interp = tk.interp;
  tessaly::tcl::create_command(g_interp, "bgerror", [](const std::vector<std::string>& args) {
    // Records the error for background_errors() and also fails the running test at once.
    g_background_errors += (args.empty() ? std::string("?") : args[0]) + "\n";
    ADD_FAILURE() << "Tk background error: " << (args.empty() ? "" : args[0]);
    return tessaly::tcl::result{};
  });
  // Must run before any test installs a fake, since reset_gui() restores the dialogs from this
  // copy. A dialog that isn't a proc gets no entry.
  Tcl_Eval(g_interp,
           "set ::tk_dialog_procs {}\n"
           "foreach p {tk_getOpenFile tk_chooseDirectory tk_messageBox} {"
           " if {[info procs ::$p] ne {}} {"
           " dict set ::tk_dialog_procs $p [list [info args ::$p] [info body ::$p]] } }");
  Tcl_Eval(g_interp, "wm withdraw .");
  int rc = RUN_ALL_TESTS();
  Tcl_DeleteInterp(g_interp);
  return rc;
}
