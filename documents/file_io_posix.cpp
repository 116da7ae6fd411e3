#include "documents/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "documents/temporary_files.h"

namespace tessaly {
namespace {

// The one place where errno becomes an outcome of this module.
enum class io_error { none, interrupted, too_large, failed };

io_error translate_errno(int error) {
  switch (error) {
    case 0:
      return io_error::none;
    case EINTR:
      return io_error::interrupted;
    case EFBIG:
    case EOVERFLOW:
      return io_error::too_large;
    default:
      return io_error::failed;
  }
}

class file_descriptor {
 public:
  explicit file_descriptor(int fd = -1) : fd_(fd) {}
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  ~file_descriptor() { reset(); }
  // Takes ownership of `fd`, closing the descriptor held so far.
  void reset(int fd) {
    reset();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (a delayed write
  // error may surface only here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || translate_errno(errno) != io_error::interrupted) return fd;
  }
}

// Reads up to `size` bytes; fewer only at the end of the file. -1 on failure.
ssize_t read_fully(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      if (translate_errno(errno) == io_error::interrupted) continue;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool write_fully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (translate_errno(errno) == io_error::interrupted) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Permission bits for a new file: those of the file it replaces, or the
// default that a plain create would give (0666 less the umask, read from
// the process status so that no thread changes the process-wide umask).
mode_t permissions_for(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// A temporary file beside the final path, renamed over it by commit().
// Until then the final path is untouched; without a commit the temporary
// file is removed again.
class atomic_file {
 public:
  explicit atomic_file(const std::string& path) : path_(path) {
    std::string pattern = folder_of(path) + "/.tessaly-XXXXXX";
    // Known to the signal handler until renamed or removed.
    const temporary_file made = create_temporary_file(pattern);
    if (made.descriptor < 0) return;
    fd_.reset(made.descriptor);
    temp_path_ = pattern;
    slot_ = made.slot;
  }
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;
  ~atomic_file() {
    if (!temp_path_.empty()) {
      fd_.reset();
      ::unlink(temp_path_.c_str());
      forget_temporary_file(slot_);
    }
  }

  bool opened() const { return fd_.valid(); }
  bool write(const char* data, size_t size) { return opened() && write_fully(fd_.get(), data, size); }

  bool commit() {
    if (!opened()) return false;
    if (::fchmod(fd_.get(), permissions_for(path_)) != 0) return false;
    if (::fsync(fd_.get()) != 0) return false;
    if (!fd_.close()) return false;
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) return false;
    temp_path_.clear();
    forget_temporary_file(slot_);
    // Make the rename itself durable; the file is complete either way.
    file_descriptor folder(open_retrying(folder_of(path_).c_str(), O_RDONLY | O_DIRECTORY));
    if (folder.valid()) ::fsync(folder.get());
    return true;
  }

 private:
  std::string path_;
  std::string temp_path_;
  int slot_ = -1;
  file_descriptor fd_;
};

// Opens `path` for reading when it is a regular file; its size in `size`.
read_status open_regular_file(const std::string& path, file_descriptor& fd, std::uint64_t& size) {
  fd.reset(open_retrying(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    return translate_errno(errno) == io_error::too_large ? read_status::too_large
                                                         : read_status::cannot_open;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return read_status::cannot_open;
  // Back to blocking reads; O_NONBLOCK only kept a FIFO from hanging the open.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  size = static_cast<std::uint64_t>(st.st_size);
  return read_status::ok;
}

}  // namespace

read_result read_whole_file(const std::string& path, std::uint64_t max_bytes) {
  file_descriptor fd;
  std::uint64_t size = 0;
  read_status status = open_regular_file(path, fd, size);
  if (status != read_status::ok) return {status, {}};
  if (size > max_bytes) return {read_status::too_large, {}};
  // Read one byte more than the bound, so that a file that grew after the
  // size was taken is still refused instead of cut short.
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  size_t capacity = bytes.size();
  size_t length = 0;
  for (;;) {
    ssize_t n = read_fully(fd.get(), bytes.data() + length, capacity - length);
    if (n < 0) return {read_status::cannot_open, {}};
    length += static_cast<size_t>(n);
    if (length > max_bytes) return {read_status::too_large, {}};
    if (length < capacity) break;
    // One past the bound, saturating: an unbounded read must not wrap to 0.
    const std::uint64_t past_bound = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
    capacity = std::min<std::uint64_t>(capacity * 2, past_bound);
    bytes.resize(capacity);
  }
  bytes.resize(length);
  return {read_status::ok, std::move(bytes)};
}

pieces_result read_file_in_pieces(const std::string& path, std::size_t piece_size,
                                  const std::function<bool(std::string_view)>& piece) {
  file_descriptor fd;
  std::uint64_t size = 0;
  const read_status status = open_regular_file(path, fd, size);
  if (status != read_status::ok) return {read_status::cannot_open, 0};
  std::string buffer(piece_size, '\0');
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = read_fully(fd.get(), buffer.data(), buffer.size());
    if (n < 0) return {read_status::cannot_open, total};
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (!piece(std::string_view(buffer.data(), static_cast<size_t>(n)))) break;
    if (static_cast<size_t>(n) < buffer.size()) break;
  }
  return {read_status::ok, total};
}

struct file_writer::parts {
  explicit parts(const std::string& path) : file(path), ok(file.opened()) {}
  atomic_file file;
  bool ok;
};

file_writer::file_writer(const std::string& path) : parts_(std::make_unique<parts>(path)) {}

file_writer::~file_writer() = default;

bool file_writer::write(std::string_view bytes) {
  parts_->ok = parts_->ok && parts_->file.write(bytes.data(), bytes.size());
  return parts_->ok;
}

bool file_writer::commit() {
  parts_->ok = parts_->ok && parts_->file.commit();
  return parts_->ok;
}

bool write_file_atomically(const std::string& path, std::string_view bytes) {
  atomic_file file(path);
  return file.write(bytes.data(), bytes.size()) && file.commit();
}

bool copy_input(const std::string& input, const std::string& copy) {
  file_descriptor in;
  std::uint64_t size = 0;
  if (open_regular_file(input, in, size) != read_status::ok) return false;
  atomic_file out(copy);
  if (!out.opened()) return false;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read_fully(in.get(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n > 0 && !out.write(buffer, static_cast<size_t>(n))) return false;
    if (static_cast<size_t>(n) < sizeof buffer) break;
  }
  return out.commit();
}

}  // namespace tessaly
