/*
 * Answers through single POSIX calls or constants, turning a failed call into false or nullopt.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "tests/core/platform_files.h"

namespace tessaly::testing {

std::optional<unsigned> posix_mode(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link gives its target's mode and a dangling link gives
  // nothing.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 0777);
}

bool set_posix_mode(const std::string& path, unsigned mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::optional<unsigned> set_creation_mask(unsigned mask) {
  // umask cannot fail; it changes the whole process, so pass the returned mask back to undo it.
  return static_cast<unsigned>(::umask(static_cast<mode_t>(mask)));
}

bool mode_bits_bind() { return ::geteuid() != 0; }

bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool make_symlink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool names_take_control_characters() { return true; }

// Writes to this Linux device fail with ENOSPC, which a buffered stream may notice only when it
// flushes.
std::string refusing_output() { return "/dev/full"; }

}  // namespace tessaly::testing
