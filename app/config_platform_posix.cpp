#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "app/config_platform.h"
#include "documents/temporary_files.h"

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

struct temporary_name {
  std::string name;  // "" on failure
  int slot;          // for forget_temporary_file once it is removed
};

// A temporary file in the folder of `path` holding `bytes`, flushed to disk;
// its name, or "" on failure (nothing left behind). A signal that ends the
// program meanwhile removes it.
// New files stay readable by their owner alone (mkstemp's 0600): the key file
// is the secret of the installation.
temporary_name temporary_copy(const std::string& path, std::string_view bytes) {
  std::string name = folder_of(path) + "/.tessaly-XXXXXX";
  const temporary_file made = create_temporary_file(name);
  if (made.descriptor < 0) return {{}, -1};
  const bool ok = write_all(made.descriptor, bytes) && ::fsync(made.descriptor) == 0;
  if (::close(made.descriptor) != 0 || !ok) {
    ::unlink(name.c_str());
    forget_temporary_file(made.slot);
    return {{}, -1};
  }
  return {name, made.slot};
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
  const temporary_name temporary = temporary_copy(path, bytes);
  if (!temporary.name.empty()) {
    // link() takes the name only while it is free: an existing file is never replaced.
    const int linked = ::link(temporary.name.c_str(), path.c_str());
    const int link_error = errno;
    ::unlink(temporary.name.c_str());
    forget_temporary_file(temporary.slot);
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
