// What start_tk gives every window of the program: Enter (and the keypad's
// Enter) presses the focused button, a classic Tk button or a themed one.
#include "gui/tk_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/flow_entries.h"
#include "gui/main_window.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::gui_interp;
using testing::pump_until;

// Gives `button` the keyboard's focus (which arrives through the X server)
// and presses `key` on it.
void press_key(const std::string& button, const char* key) {
  tcl::run(gui_interp(), {"focus", "-force", button});
  ASSERT_TRUE(pump_until([&] { return eval("focus") == button; }));
  tcl::run(gui_interp(), {"event", "generate", button, key});
}

TEST(EnterKey, PressesTheFocusedButtonInEveryWindow) {
  testing::reset_gui();
  testing::scratch_folder folder;
  testing::working_directory in(folder.path());
  build_main_window(gui_interp(), testing::test_key, [] {});
  testing::show_root_window();
  eval("set ::asked 0; proc ::tk_messageBox args { incr ::asked; return no }");

  // The main window's 終了 (a Tk button), by either Enter key (Tk on
  // Windows reports the keypad's as Return).
  std::vector<const char*> keys{"<Return>"};
  if (eval("tk windowingsystem") == "x11") keys.push_back("<KP_Enter>");
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const int before = std::stoi(eval("set ::asked"));
    press_key(".btn1", key);
    EXPECT_TRUE(pump_until([&] { return std::stoi(eval("set ::asked")) == before + 1; }));
  }

  // The keyboard window's 暗号化 (a themed button): with nothing typed, it
  // opens the window that says so; that window's 終了 closes it.
  temain(gui_interp(), testing::test_key);
  const std::string input = eval("lindex [winfo children .] end");
  press_key(input + ".button1", "<Return>");
  ASSERT_TRUE(pump_until([] { return !testing::newest_status_window().empty(); }));
  const std::string status = testing::newest_status_window();
  const std::string exit = eval("lindex [lmap b [winfo children " + status +
                                "] {expr {[winfo class $b] eq {Button} ? $b : [continue]}}] 0");
  ASSERT_FALSE(exit.empty());
  EXPECT_EQ(eval(exit + " cget -text"), "終了");
  press_key(exit, "<Return>");
  EXPECT_TRUE(pump_until([&] { return eval("winfo exists " + status) == "0"; }));
  EXPECT_TRUE(testing::background_errors().empty());
}

}  // namespace
}  // namespace tessaly
