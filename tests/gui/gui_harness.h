// The GUI test harness: one real Tk interpreter per test process, on the
// display that the test command provides (Xvfb when there is none).
#pragma once

#include <tcl.h>

#include <chrono>
#include <functional>
#include <string>

#include "gui/tcl_layer.h"

namespace tessaly::testing {

// The one interpreter, with Tk loaded; "." exists and is withdrawn.
Tcl_Interp* gui_interp();

// Evaluates a test script (test code only: the product never evaluates
// script text). Fails the test when it raises an error.
std::string eval(const std::string& script);

// Processes pending events until `done` holds or `timeout` passes; returns
// whether `done` held.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Processes all pending events (and idle callbacks) once.
void pump();

// With TESSALY_GUI_HOLD_MS set, keeps the windows up and answering for that
// many milliseconds, so that a screenshot of the display can be taken
// meanwhile (import -window root); without it, returns at once.
void hold_for_screenshot();

// Shows "." (withdrawn between tests) and waits until it is mapped, so that
// it can take the keyboard's focus; reset_gui withdraws it again.
void show_root_window();

// Destroys every child of "." and forgets every dialog fake, so that each
// test starts from a bare root window.
void reset_gui();

// Errors raised in Tk callbacks (bgerror) since the last reset; a test that
// sees any has failed.
const std::string& background_errors();

}  // namespace tessaly::testing
