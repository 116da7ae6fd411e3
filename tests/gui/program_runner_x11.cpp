// The program as a POSIX child: its standard error through a pipe that the
// wait reads without blocking; its message boxes, Tk's own on X11, reached
// by Tk's send.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "gui/tcl_layer.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"
#include "tests/gui/running_program.h"

namespace tessaly::testing {

struct program::process {
  pid_t pid = -1;
  int stderr_fd = -1;
};

program::program(const std::string& working_folder, const std::vector<std::string>& arguments)
    : process_(std::make_unique<process>()) {
  std::vector<char*> argv{const_cast<char*>(TESSALY_PROGRAM_PATH)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  process_->pid = fork();
  if (process_->pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(working_folder.c_str()) != 0) _exit(127);
    // The tests read the program's windows through Tk's send, which the
    // program answers only when told to; a test may say 0 beforehand.
    setenv("TESSALY_ANSWER_SEND", "1", 0);
    execv(TESSALY_PROGRAM_PATH, argv.data());
    _exit(127);
  }
  close(fds[1]);
  process_->stderr_fd = fds[0];
  fcntl(process_->stderr_fd, F_SETFL, O_NONBLOCK);
}

program::~program() {
  if (process_->pid > 0) {
    kill(process_->pid, SIGKILL);
    waitpid(process_->pid, nullptr, 0);
  }
  if (process_->stderr_fd >= 0) close(process_->stderr_fd);
}

unsigned long program::id() const { return static_cast<unsigned long>(process_->pid); }

program_end program::wait(std::chrono::milliseconds timeout) {
  program_end end;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  auto drain = [&] {
    ssize_t n;
    while ((n = read(process_->stderr_fd, buffer, sizeof buffer)) > 0)
      end.stderr_text.append(buffer, static_cast<std::size_t>(n));
  };
  pid_t& pid = process_->pid;
  while (pid > 0) {
    drain();
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      end.exited = WIFEXITED(status);
      end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
      break;
    }
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  drain();
  return end;
}

// Tk's message box on X11 is a dialog of Tk's own, .__tk__messagebox, in
// the program's Tk application, which this process's Tk reaches by send.
bool message_boxes_can_be_answered() {
  return tcl::call(gui_interp(), {"send", tcl::call(gui_interp(), {"tk", "appname"}).text, "list"})
      .ok();
}

std::optional<message_box> answer_message_box(const program&, std::chrono::milliseconds timeout) {
  const std::string box = ".__tk__messagebox";
  const std::string app = program_app_where("winfo ismapped " + box, timeout);
  if (app.empty()) return std::nullopt;
  auto ask = [&](const std::string& script) {
    return tcl::call(gui_interp(), {"send", app, script}).text;
  };
  message_box found{ask("wm title " + box),
                    ask(box + ".msg cget -text") + "\n" + ask(box + ".dtl cget -text")};
  // From the program's event loop, so that this send returns at once.
  tcl::run(gui_interp(), {"send", "-async", app, "after 0 {" + box + ".ok invoke}"});
  pump();
  return found;
}

}  // namespace tessaly::testing
