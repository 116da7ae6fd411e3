// Helpers for the flow tests: temporary folders with real files, the file
// chooser replaced by a Tcl proc, and the status windows read back from Tk.
// UI thread (the test's main thread) only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cipher/key_parameters.h"
#include "tests/core/temp_folder.h"

namespace tessaly::testing {

// A key string from which key parameters can be made, and those parameters.
inline constexpr const char* test_key_string = "20240305140709";
inline const key_parameters test_key = *make_key_parameters(test_key_string);

// A fresh folder under the system's temporary folder, removed with its
// content at the end of the test.
class scratch_folder : public temp_folder {
 public:
  // The names that begin with `prefix`, sorted.
  std::vector<std::string> names_with(const std::string& prefix) const;
  std::string read(const std::string& name) const;
};

// Makes `folder` the working directory until the end of the scope.
class working_directory {
 public:
  explicit working_directory(const std::string& folder);
  ~working_directory();
  working_directory(const working_directory&) = delete;
  working_directory& operator=(const working_directory&) = delete;

 private:
  std::string previous_;
};

// The names prefix + stem + "_" + timestamp + suffix that outputs made now
// and in each of the next `seconds` seconds would have.
std::vector<std::string> coming_names(const std::string& prefix, const std::string& stem,
                                      const std::string& suffix, int seconds);

// Replaces tk_getOpenFile by a proc that records its arguments and returns
// `paths`: a list with -multiple, else the first path (or "" when empty).
void choose(const std::vector<std::string>& paths);
// The arguments of the last tk_getOpenFile call, as a Tcl list.
std::string chooser_arguments();

// The status windows that exist, oldest first.
std::vector<std::string> status_windows();
// The newest status window ("" when none).
std::string newest_status_window();

// One line per element shown (pack slaves, in packing order):
//   label:  "<side> | <text> | <size> | <foreground> | <background>"
//   button: "<side> button | <text> | <width> | <background> | <padx> <pady> <fill>"
// "-" stands for the default font or colour, "natural" for no width.
std::vector<std::string> shown(const std::string& window);
std::string label_line(const std::string& text, int size = 0, const std::string& fg = "-",
                       const std::string& bg = "-", const std::string& side = "top");
std::string button_line(const std::string& text, int width);
std::string error_heading_line();
// What single-file encryption's window shows of a file that could not be
// read at all, below the four lines of the choice.
std::vector<std::string> read_error_lines();

// The topmost attribute as Tk reports it. Without a window manager (Xvfb) it
// only reflects requests made before the window was first mapped, so the
// requests themselves are counted too.
bool is_topmost(const std::string& window);
int topmost_requests(const std::string& window);
// Starts counting (choose() starts it too).
void watch_topmost_requests();
std::string window_title(const std::string& window);

// Presses a button of a window by its element name ("button_a", "exit").
void press(const std::string& window, const std::string& element);

// Holds every worker before each of its files until released, so that a
// test can look at windows while their runs are at work.
class worker_gate {
 public:
  worker_gate();   // installs the hold
  ~worker_gate();  // lets every worker go and removes the hold
  worker_gate(const worker_gate&) = delete;
  worker_gate& operator=(const worker_gate&) = delete;

  // Processes events until `count` files in all have reached the gate.
  bool wait_for_arrivals(std::size_t count);
  // Lets every worker go on without stopping again.
  void open();
  std::vector<std::string> arrived();

 private:
  struct state;
  std::shared_ptr<state> state_;
};

// Waits until every worker has finished and its display changes are shown.
void finish_runs();

}  // namespace tessaly::testing
