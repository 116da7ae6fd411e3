// A program that crashes while it writes leaves no temporary file: a child
// process makes one as the writes do, then faults for real, and must die by
// that very signal with the file gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "documents/temporary_files.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

// Read at run time, so that the compiler neither sees the division's
// operands nor turns it into something else.
volatile int zero = 0;
volatile int seven = 7;

// The crash is the point; the analyser rightly reports it.
// NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
void write_through_null() { *static_cast<volatile int*>(nullptr) = 1; }

// A page of a mapped file past the file's end.
void touch_beyond_the_end(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) ::_exit(90);
  static_cast<void>(*static_cast<volatile char*>(page));
}

void divide_by_zero() {
  volatile int quotient = seven / zero;
  static_cast<void>(quotient);
}

TEST(TemporaryFiles, ACrashRemovesThemAndEndsByItsSignal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's runtime reports these faults its own way";
#endif
  struct crash {
    const char* name;
    int signal_number;
    void (*fault)(const std::string& empty_file);
  };
  const crash crashes[] = {
      {"write through a null pointer", SIGSEGV, [](const std::string&) { write_through_null(); }},
      {"read a mapping past its file", SIGBUS, touch_beyond_the_end},
      {"an invalid instruction", SIGILL, [](const std::string&) { __builtin_trap(); }},
      {"an integer division by zero", SIGFPE, [](const std::string&) { divide_by_zero(); }},
      {"abort", SIGABRT, [](const std::string&) { std::abort(); }},
  };
  for (const crash& c : crashes) {
    SCOPED_TRACE(c.name);
    testing::temp_folder folder;
    const std::string staged = folder.file(".tessaly-staged");
    const std::string empty = folder.file("empty");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      remove_temporary_files_on_signals();
      int slot = -1;
      make_temporary_file(
          [&] {
            const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ::close(fd);
            return fd >= 0 ? staged : std::string();
          },
          slot);
      if (slot < 0) ::_exit(91);
      c.fault(empty);
      ::_exit(92);  // the fault did not happen
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
    EXPECT_EQ(WTERMSIG(raw), c.signal_number);
    EXPECT_FALSE(std::filesystem::exists(staged));
  }
}

}  // namespace
}  // namespace tessaly
