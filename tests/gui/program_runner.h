// Test helpers for running the real desktop program (TESSALY_PROGRAM_PATH)
// in a temporary working folder, and for tests that change the working
// folder of the test process itself. POSIX; test thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace tessaly::testing {

// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes.
class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes `folder` the working folder of the test process until it goes.
class working_folder {
 public:
  explicit working_folder(const std::string& folder);
  ~working_folder();
  working_folder(const working_folder&) = delete;
  working_folder& operator=(const working_folder&) = delete;

 private:
  std::string previous_;
};

// Whole files as bytes; read_file gives "<missing>" when there is none and
// "<folder>" for a folder.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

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
  explicit program(const std::string& working_folder);
  ~program();
  program(const program&) = delete;
  program& operator=(const program&) = delete;
  // Waits for the end, killing the program after `timeout`.
  program_end wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
};

// Runs the program in `working_folder` and waits for its end.
program_end run_program(const std::string& working_folder,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace tessaly::testing
