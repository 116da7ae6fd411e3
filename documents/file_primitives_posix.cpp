// The file primitives on POSIX (the no-replace rename and the umask from
// documents/system_file_calls.h).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "documents/file_primitives.h"
#include "documents/system_file_calls.h"

namespace tessaly {
namespace {

// The one place where errno becomes an outcome of this module.
io_status failure(int error) {
  using enum io_error;
  struct meaning {
    int error;
    io_error kind;
  };
  static constexpr meaning meanings[] = {
      {ENOENT, not_found},
      {ENOTDIR, not_found},
      {EISDIR, not_regular},
      {EEXIST, exists},
      {EFBIG, too_large},
      {EOVERFLOW, too_large},
      {ENOSPC, no_space},
      {EDQUOT, no_space},
      {EACCES, denied},
      {EROFS, denied},
      // What a file system says when it lacks the call or the flag
      // (renameat2's RENAME_NOREPLACE, hard links).
      {EINVAL, unsupported},
      {ENOSYS, unsupported},
      {EOPNOTSUPP, unsupported},
      {EPERM, unsupported},
  };
  if (error == 0) return {};
  for (const meaning& m : meanings) {
    if (m.error == error) return {m.kind, error};
  }
  return {failed, error};
}

// Runs `call` (a system call giving 0 or more, or -1) again while a signal
// interrupts it; its failure from errno.
template <typename Call>
io_status retrying(Call call) {
  for (;;) {
    if (call() >= 0) return {};
    if (errno != EINTR) return failure(errno);
  }
}

int descriptor(file_handle file) { return static_cast<int>(file); }

// The permission bits that a plain create gives: 0666 less the umask, read
// without setting it so that no thread changes the process-wide umask.
// Where it cannot be read (no /proc in a container or chroot) the files are
// kept to their owner rather than guessed open.
mode_t default_permissions() { return 0666 & ~static_cast<mode_t>(process_umask().value_or(077)); }

class posix_primitives final : public file_primitives {
 public:
  io_status open_for_reading(const std::string& path, file_handle& file,
                             std::uint64_t& size) override {
    int fd = -1;
    const io_status opened = retrying([&] {
      // O_NONBLOCK only keeps a FIFO from hanging the open.
      return fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    });
    if (!opened.ok()) return opened;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      return failure(error);
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return {io_error::not_regular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    }
    // Back to blocking reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(st.st_size);
    file = fd;
    return {};
  }

  io_status read(file_handle file, char* data, std::size_t size, std::size_t& done) override {
    ssize_t n = 0;
    const io_status status = retrying([&] { return n = ::read(descriptor(file), data, size); });
    done = status.ok() ? static_cast<std::size_t>(n) : 0;
    return status;
  }

  io_status state(const std::string& path, file_state& state) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return failure(errno);
    constexpr std::int64_t billion = 1'000'000'000;
    state = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
             static_cast<std::uint64_t>(st.st_size),
             st.st_mtim.tv_sec * billion + st.st_mtim.tv_nsec,
             st.st_ctim.tv_sec * billion + st.st_ctim.tv_nsec};
    return {};
  }

  io_status create_temporary(const std::string& folder, file_handle& file,
                             std::string& path) override {
    std::string pattern = folder + "/.tessaly-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return failure(errno);
    file = fd;
    path = pattern;
    return {};
  }

  io_status create_exclusive(const std::string& path, file_handle& file) override {
    int fd = -1;
    const io_status status = retrying(
        [&] { return fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (status.ok()) file = fd;
    return status;
  }

  io_status write(file_handle file, const char* data, std::size_t size,
                  std::size_t& done) override {
    ssize_t n = 0;
    const io_status status = retrying([&] { return n = ::write(descriptor(file), data, size); });
    done = status.ok() ? static_cast<std::size_t>(n) : 0;
    return status;
  }

  io_status sync(file_handle file) override {
    return retrying([&] { return ::fsync(descriptor(file)); });
  }

  // An interrupted close has released the descriptor on Linux all the
  // same; closing again could close another thread's new file, and the
  // files written here were flushed before.
  io_status close(file_handle file) override {
    if (::close(descriptor(file)) == 0 || errno == EINTR) return {};
    return failure(errno);
  }

  file_access new_file_access() override { return {default_permissions(), {}, true, {}}; }

  io_status access_of(const std::string& path, file_access& access) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return failure(errno);
    access = {static_cast<std::uint32_t>(st.st_mode & 0777),
              static_cast<std::uint32_t>(st.st_gid),
              S_ISREG(st.st_mode),
              {}};
    return {};
  }

  io_status set_access(file_handle file, const file_access& access) override {
    const int fd = descriptor(file);
    mode_t mode = static_cast<mode_t>(access.mode);
    if (access.group) {
      const gid_t group = static_cast<gid_t>(*access.group);
      struct stat st;
      const bool has_group = ::fstat(fd, &st) == 0 && st.st_gid == group;
      if (!has_group &&
          !retrying([&] { return ::fchown(fd, static_cast<uid_t>(-1), group); }).ok()) {
        mode &= ~static_cast<mode_t>(S_IRWXG);
      }
    }
    return retrying([&] { return ::fchmod(fd, mode); });
  }

  io_status rename_without_replacing(const std::string& from, const std::string& to) override {
    return retrying([&] { return rename_no_replace(from.c_str(), to.c_str()); });
  }

  io_status link(const std::string& from, const std::string& to) override {
    return retrying([&] { return ::link(from.c_str(), to.c_str()); });
  }

  io_status rename_replacing(const std::string& from, const std::string& to) override {
    return retrying([&] { return ::rename(from.c_str(), to.c_str()); });
  }

  io_status remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0) return {};
    return failure(errno);
  }

  io_status sync_folder(const std::string& folder) override {
    int fd = -1;
    io_status status =
        retrying([&] { return fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (!status.ok()) return status;
    status = retrying([&] { return ::fsync(fd); });
    ::close(fd);
    return status;
  }

  io_status make_folder(const std::string& path, folder_access access) override {
    const bool private_folder = access == folder_access::owner_only;
    if (::mkdir(path.c_str(), private_folder ? 0700 : 0777) != 0) {
      const int error = errno;
      struct stat st;
      if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        return {io_error::not_regular, ENOTDIR};
      }
      return failure(error);
    }
    // The umask may have taken bits away (0500 under umask 0277): give back
    // the owner's, which a key file written there needs.
    if (private_folder && ::chmod(path.c_str(), 0700) != 0) return failure(errno);
    return {};
  }
};

}  // namespace

file_primitives& platform_file_primitives() {
  static posix_primitives primitives;
  return primitives;
}

}  // namespace tessaly
