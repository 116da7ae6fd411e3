// A fixture for tests that start the real program and talk to it through
// Tk's send, as another Tk application on the same display. Where send does
// not work (Windows, or an X server without access control) the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "gui/tcl_layer.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {

// The name of the program's Tk application (named "tessaly", with a number
// when there are more) in which `script` gives "1", once there is one
// within `timeout`; "" when there is none.
inline std::string program_app_where(const std::string& script, std::chrono::milliseconds timeout) {
  std::string name;
  pump_until(
      [&] {
        for (const std::string& n :
             tcl::list_elements(gui_interp(), tcl::obj(eval("winfo interps")))) {
          if (n.rfind("tessaly", 0) == 0 &&
              tcl::call(gui_interp(), {"send", n, script}).text == "1") {
            name = n;
            return true;
          }
        }
        return false;
      },
      timeout);
  return name;
}

class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override { reset_gui(); }

  // The program's application name once its main window is mapped.
  std::string wait_until_shown() {
    const std::string name = program_app_where("winfo ismapped .", std::chrono::seconds(20));
    EXPECT_FALSE(name.empty());
    return name;
  }
  std::string ask(const std::string& app, const std::string& script) {
    return tcl::call(gui_interp(), {"send", app, script}).text;
  }
  // Tk refuses send on an X server without access control (xhost +), and
  // has none on Windows.
  bool send_works() {
    return tcl::call(gui_interp(),
                     {"send", tcl::call(gui_interp(), {"tk", "appname"}).text, "list"})
        .ok();
  }
  // Runs `script` from the program's event loop, so that the send handler
  // returns at once even when the script waits in a modal dialog (a
  // request arriving meanwhile would otherwise wait behind it).
  void post(const std::string& app, const std::string& script) {
    tcl::run(gui_interp(), {"send", "-async", app, "after 0 {" + script + "}"});
    pump();  // flushes the request to the X server
  }
};

}  // namespace tessaly::testing
