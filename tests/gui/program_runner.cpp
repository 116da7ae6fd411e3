#include "tests/gui/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/gui/gui_harness.h"

namespace tessaly::testing {

temp_folder::temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaly-gui-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
temp_folder::~temp_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

working_folder::working_folder(const std::string& folder)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(folder);
}
working_folder::~working_folder() { std::filesystem::current_path(previous_); }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read_file(const std::string& path) {
  if (std::filesystem::is_directory(path)) return "<folder>";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

void install_supplied_conf(const std::string& folder) {
  const std::filesystem::path conf = std::filesystem::path(folder) / "conf";
  std::filesystem::create_directories(conf);
  for (const char* name : {"favicon.ico", "sreadme.txt", "stexteditor.txt"}) {
    std::filesystem::copy_file(std::filesystem::path(TESSALY_SOURCE_DIR) / "conf" / name,
                               conf / name, std::filesystem::copy_options::overwrite_existing);
  }
}

program::program(const std::string& working_folder) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(working_folder.c_str()) != 0) _exit(127);
    execl(TESSALY_PROGRAM_PATH, TESSALY_PROGRAM_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  stderr_fd_ = fds[0];
  fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

program::~program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

program_end program::wait(std::chrono::milliseconds timeout) {
  program_end end;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (pid_ > 0) {
    ssize_t n;
    while ((n = read(stderr_fd_, buffer, sizeof buffer)) > 0) end.stderr_text.append(buffer, n);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      end.exited = WIFEXITED(status);
      end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      break;
    }
    // Keep this process's own Tk going meanwhile: a request sent to the
    // program with "send -async" may still wait in the X output buffer.
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ssize_t n;
  while ((n = read(stderr_fd_, buffer, sizeof buffer)) > 0) end.stderr_text.append(buffer, n);
  return end;
}

program_end run_program(const std::string& working_folder, std::chrono::milliseconds timeout) {
  program p(working_folder);
  return p.wait(timeout);
}

}  // namespace tessaly::testing
