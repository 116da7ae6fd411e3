// tessaly-cli on hostile input: memory that runs out for one file, standard
// input without end, and signals during a write. Runs the real program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::fields;
using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

// Starts tessaly-cli with `args`, standard input from `in`, standard output
// to `out`, and an address space of at most `address_space` bytes (0: no
// limit). Gives the child's process id.
pid_t start_cli(const temp_folder& keys, const strings& args, const std::string& in,
                const std::string& out, rlim_t address_space = 0, rlim_t file_size = 0) {
  strings words = {TESSALY_CLI_PATH, "--key-file", testing::test_key_file(keys)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (address_space != 0) {
      const rlimit limit{address_space, address_space};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (file_size != 0) {
      const rlimit limit{file_size, file_size};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open("/dev/null", O_WRONLY);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(127);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int wait_for(pid_t pid) {
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  if (WIFSIGNALED(raw)) return -WTERMSIG(raw);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000;
}

strings lines_of(const std::string& path) {
  strings lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `size` bytes of one-character cells, 50 to a record.
void write_tiny_cells(const std::string& path, std::size_t size) {
  std::string row;
  for (int i = 0; i < 50; ++i) row += i ? ",a" : "a";
  row += "\r\n";
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += row.size()) out << row;
}

TEST(CliResources, MemoryRunningOutFailsOneFileAndTheRunGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit in a small address space";
#endif
  temp_folder folder;
  const std::string big = folder.file("an_big_2024-03-05_14-07-09.csv");
  write_tiny_cells(big, 24u << 20);
  const std::string small = folder.write("small.txt", "hi");
  const std::string out = folder.file("stdout");
  // Enough to start and to encrypt a small file, not to hold 24 MiB of cells.
  const pid_t pid = start_cli(folder, {"decrypt", big, small}, "/dev/null", out, 80u << 20);
  EXPECT_EQ(wait_for(pid), 1);
  const strings lines = lines_of(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(fields(lines[0]), (strings{"error", big, "out-of-memory"}));
  EXPECT_EQ(fields(lines[1]), (strings{"skipped", small, "not-an-file"}));
  const pid_t again = start_cli(folder, {"encrypt", big, small}, "/dev/null", out, 80u << 20);
  EXPECT_EQ(wait_for(again), 1);
  const strings encrypted = lines_of(out);
  ASSERT_EQ(encrypted.size(), 2u);
  EXPECT_EQ(fields(encrypted[1]).front(), "ok");
  // Nothing half-written: the inputs, the key, the output of the small file
  // and its copy, and the captured standard output.
  EXPECT_EQ(folder.names().size(), 6u);
}

TEST(CliResources, EndlessOrUnreadableStandardInputIsRefusedEarly) {
  temp_folder folder;
  const std::string out = folder.file("stdout");
  struct Case {
    strings args;
    std::string in;
    int status;
  };
  const Case cases[] = {
      {{"encode"}, "/dev/zero", 3},  // NUL is a character: past 100 of them
      {{"decode"}, "/dev/zero", 4},  // longer than any encoded text
      {{"encode"}, "/", 2},          // a folder cannot be read
      {{"decode"}, "/", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " < " + c.in);
    EXPECT_EQ(wait_for(start_cli(folder, c.args, c.in, out)), c.status);
  }
  // White space around the digits, however much, is no part of the unit.
  const std::string text = folder.write("text", "x");
  ASSERT_EQ(wait_for(start_cli(folder, {"encode"}, text, out)), 0);
  const std::string digits = read_bytes(out);
  const std::string padded =
      folder.write("padded", std::string(100000, '\n') + digits + std::string(100000, ' '));
  EXPECT_EQ(wait_for(start_cli(folder, {"decode"}, padded, out)), 0);
  EXPECT_EQ(read_bytes(out), "x");
}

// Whether a sanitizer's runtime reports faults (it then ends the program
// its own way once the temporary files are gone).
constexpr bool sanitizer_reports_faults =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

TEST(CliResources, SignalDuringAWriteLeavesNoTemporaryFile) {
  // The signals that end a program, and those of its own crash.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGSEGV,
                            SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    temp_folder folder;
    // Sixteen million blank rows of one column: the an_ file takes a while
    // to write (64 MiB), long enough to be caught in the middle.
    const std::string input = folder.write("rows.csv", "x\n" + std::string(16u << 20, '\n'));
    const pid_t pid = start_cli(folder, {"encrypt", input}, "/dev/null", folder.file("stdout"));
    bool caught = false;
    for (int i = 0; i < 20000 && !caught; ++i) {
      caught = folder.holds_temporary_file();
      if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(caught) << "no write was seen in progress";
    ::kill(pid, signal_number);
    const int status = wait_for(pid);
    if (!sanitizer_reports_faults) {
      EXPECT_EQ(status, -signal_number);  // ended by the signal, as without a handler
    }
    EXPECT_FALSE(folder.holds_temporary_file()) << ::testing::PrintToString(folder.names());
    // A file that made it to its name before the signal is complete.
    for (const std::string& name : folder.names()) {
      if (name.starts_with("an_")) {
        EXPECT_EQ(std::filesystem::file_size(folder.file(name)),
                  3 + 1003 + (std::uintmax_t{16} << 22));
      }
    }
  }
}

TEST(CliResources, FileSizeLimitFailsTheWriteAndTheNextFileGoesOn) {
  temp_folder folder;
  // The an_ file of 65536 blank rows takes about 256 KiB, past the limit;
  // the small file's outputs keep within it.
  const std::string big = folder.write("big.csv", "x\n" + std::string(1u << 16, '\n'));
  const std::string small = folder.write("small.txt", "abc");
  const std::string out = folder.file("stdout");
  const pid_t pid = start_cli(folder, {"encrypt", big, small}, "/dev/null", out, 0, 64u << 10);
  EXPECT_EQ(wait_for(pid), 1);
  const strings lines = lines_of(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(fields(lines[0]), (strings{"error", big, "write-failed"}));
  EXPECT_EQ(fields(lines[1]).front(), "ok");
  EXPECT_FALSE(folder.holds_temporary_file()) << ::testing::PrintToString(folder.names());
}

TEST(CliResources, EndlessWhiteSpaceIsRefused) {
  temp_folder folder;
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  const std::string in = "/dev/fd/" + std::to_string(pipe_ends[0]);
  const pid_t pid = start_cli(folder, {"decode"}, in, folder.file("stdout"));
  ::close(pipe_ends[0]);
  // Spaces until the program stops reading (then the write fails).
  const auto old_action = ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([fd = pipe_ends[1]] {
    const std::string spaces(1 << 16, ' ');
    while (::write(fd, spaces.data(), spaces.size()) >= 0) {
    }
    ::close(fd);
  });
  // Without a bound the program would read for ever.
  int raw = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 600 && ended == 0; ++waited) {
    ended = ::waitpid(pid, &raw, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
  }
  writer.join();
  EXPECT_NE(ended, 0) << "still reading after 30 seconds";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 4);
  ::signal(SIGPIPE, old_action);
}

}  // namespace
}  // namespace tessaly
