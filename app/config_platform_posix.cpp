#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "app/config_platform.h"

namespace tessaly {
namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A temporary file in the folder of `path` holding `bytes`, flushed to disk;
// its name, or "" on failure (nothing left behind).
// New files stay readable by their owner alone (mkstemp's 0600): the key file
// is the secret of the installation.
std::string temporary_copy(const std::string& path, std::string_view bytes) {
  std::string name = folder_of(path) + "/.tessaly-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

}  // namespace

std::string local_time_digits() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  char digits[32] = {};
  if (!::localtime_r(&now, &local) ||
      ::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", &local) != 14) {
    return {};
  }
  return digits;
}

new_file_outcome create_new_file(const std::string& path, std::string_view bytes) {
  const std::string temporary = temporary_copy(path, bytes);
  if (!temporary.empty()) {
    // link() takes the name only while it is free: an existing file is never replaced.
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int link_error = errno;
    ::unlink(temporary.c_str());
    if (linked == 0) return new_file_outcome::created;
    if (link_error == EEXIST) return new_file_outcome::already_exists;
    if (link_error != EPERM && link_error != EOPNOTSUPP && link_error != ENOSYS) {
      return new_file_outcome::failed;
    }
  }
  // A file system without hard links (or a folder where no temporary file may
  // be made): create the name exclusively and remove it again on failure.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? new_file_outcome::already_exists : new_file_outcome::failed;
  const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return new_file_outcome::failed;
  }
  return new_file_outcome::created;
}

}  // namespace tessaly
