// Test helpers for running the real desktop program (TESSALY_PROGRAM_PATH)
// in a temporary working folder. Test thread only.
//
// Starting the program and answering its message boxes are implemented by
// tests/gui/program_runner_x11.cpp and tests/gui/program_runner_windows.cpp;
// the rest is shared.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/core/temp_folder.h"

namespace tessaly::testing {

// Whole files as bytes, by UTF-8 paths; read_file gives "<missing>" when
// there is none and "<folder>" for a folder.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
bool make_folder(const std::string& path);

// A conf/ folder in `folder` holding the shipped icon and help texts.
void install_supplied_conf(const std::string& folder);

// How a run of the program ended.
struct program_end {
  bool exited = false;  // false: still running at the deadline, then killed
  int status = -1;      // exit status when exited
  std::string stderr_text;
};

// A running program; killed when the object goes while it still runs.
class program {
 public:
  explicit program(const std::string& working_folder,
                   const std::vector<std::string>& arguments = {});
  ~program();
  program(const program&) = delete;
  program& operator=(const program&) = delete;
  // Waits for the end, killing the program after `timeout`. This process's
  // own Tk keeps going meanwhile: a request sent to the program with
  // "send -async" may still wait in the display's output buffer.
  program_end wait(std::chrono::milliseconds timeout);
  // The system's id of the process (its windows carry it on Windows).
  unsigned long id() const;

 private:
  struct process;  // the platform's handles
  std::unique_ptr<process> process_;
};

// A message box that the program showed: its title and its texts, one per
// line.
struct message_box {
  std::string title;
  std::string text;
};

// Whether answer_message_box can find the program's boxes: on X11 through
// Tk's send (refused on an X server without access control), on Windows by
// the windows of the program's process.
bool message_boxes_can_be_answered();

// Waits up to `timeout` for a message box of `running`, then presses its OK
// button; nothing when none showed.
std::optional<message_box> answer_message_box(const program& running,
                                              std::chrono::milliseconds timeout);

// Runs the program in `working_folder` and waits for its end.
program_end run_program(const std::string& working_folder,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace tessaly::testing
