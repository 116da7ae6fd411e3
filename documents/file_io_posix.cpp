#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "documents/file_io.h"
#include "documents/temporary_files.h"

namespace tessaly {
namespace {

// The one place where errno becomes an outcome of this module.
enum class io_error { none, interrupted, too_large, exists, unsupported, failed };

io_error translate_errno(int error) {
  switch (error) {
    case 0:
      return io_error::none;
    case EINTR:
      return io_error::interrupted;
    case EFBIG:
    case EOVERFLOW:
      return io_error::too_large;
    case EEXIST:
      return io_error::exists;
    // What a file system says when it lacks the call or the flag (renameat2's
    // RENAME_NOREPLACE, hard links).
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
    case EPERM:
      return io_error::unsupported;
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
  // error may surface only here). An interrupted close has released the
  // descriptor on Linux all the same; closing again could close another
  // thread's new file, and the files written here were flushed before.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 || errno == EINTR;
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

// The permission bits that a plain create gives: 0666 less the umask, read
// from the process status so that no thread changes the process-wide umask.
// Where the status cannot be read (no /proc in a container or chroot) the
// files are kept to their owner rather than guessed open.
mode_t default_permissions() {
  mode_t mask = 077;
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

// Permission bits for a file written over `path`: those of the file it
// replaces, or the default of a new file.
mode_t permissions_for(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
  return default_permissions();
}

// Runs `call` (a system call giving 0 or -1) again while a signal
// interrupts it.
template <typename Call>
int retrying(Call call) {
  for (;;) {
    const int result = call();
    if (result == 0 || translate_errno(errno) != io_error::interrupted) return result;
  }
}

// Removes the name `path`, trying again when the removal fails: a name left
// behind would be a second name of an output, or an empty output.
bool remove_name(const std::string& path) {
  for (int tries = 0; tries < 3; ++tries) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  }
  return false;
}

// Gives the closed file `temporary` the name `path` unless that name exists.
// RENAME_NOREPLACE does it in one step. Where the file system lacks it, a
// hard link takes the name only while it is free, and `temporary_remains`
// tells whether the temporary name could not be removed after it. Where the
// file system lacks hard links too, an exclusive create claims the name and
// the complete file replaces that empty claim; the claim is known to the
// signal handling until then and removed when the replacing fails, so that
// no empty file is ever left under the name.
publish_status give_name(const std::string& temporary, const std::string& path,
                         bool& temporary_remains) {
  temporary_remains = false;
  if (retrying([&] {
        return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
      }) == 0) {
    return publish_status::published;
  }
  io_error error = translate_errno(errno);
  if (error == io_error::exists) return publish_status::name_taken;
  if (error != io_error::unsupported) return publish_status::failed;

  if (retrying([&] { return ::link(temporary.c_str(), path.c_str()); }) == 0) {
    temporary_remains = !remove_name(temporary);
    return publish_status::published;
  }
  error = translate_errno(errno);
  if (error == io_error::exists) return publish_status::name_taken;
  if (error != io_error::unsupported) return publish_status::failed;

  file_descriptor claim;
  int claim_slot = -1;
  make_temporary_file(
      [&] {
        claim.reset(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
        return claim.valid() ? path : std::string();
      },
      claim_slot);
  if (!claim.valid()) {
    return translate_errno(errno) == io_error::exists ? publish_status::name_taken
                                                      : publish_status::failed;
  }
  claim.reset();
  const bool renamed = settle_temporary_file(claim_slot, [&] {
    return retrying([&] { return ::rename(temporary.c_str(), path.c_str()); }) == 0;
  });
  if (renamed) return publish_status::published;
  // The handler keeps removing the claim on a signal until it is gone.
  if (remove_name(path)) forget_temporary_file(claim_slot);
  return publish_status::failed;
}

void sync_folder(const std::string& folder) {
  file_descriptor fd(open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (fd.valid()) retrying([&] { return ::fsync(fd.get()); });
}

// A temporary file beside the final path, renamed over it by commit(), or
// given a name that is still free by finish() and publish_as(). Until then
// the final path is untouched; without either the temporary file is removed
// again.
class atomic_file {
 public:
  explicit atomic_file(const std::string& path) : path_(path) {
    std::string pattern = folder_of(path) + "/.tessaly-XXXXXX";
    // Known to the signal handler until renamed or removed.
    make_temporary_file(
        [&] {
          fd_.reset(::mkostemp(pattern.data(), O_CLOEXEC));
          return fd_.valid() ? pattern : std::string();
        },
        slot_);
    if (fd_.valid()) temp_path_ = pattern;
  }
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;
  ~atomic_file() {
    if (!temp_path_.empty()) {
      fd_.reset();
      if (remove_name(temp_path_)) forget_temporary_file(slot_);
    }
  }

  bool opened() const { return fd_.valid(); }
  bool write(const char* data, size_t size) {
    return opened() && write_fully(fd_.get(), data, size);
  }

  bool commit() {
    if (!finish(permissions_for(path_))) return false;
    if (retrying([&] { return ::rename(temp_path_.c_str(), path_.c_str()); }) != 0) return false;
    temp_path_.clear();
    forget_temporary_file(slot_);
    slot_ = -1;
    // Make the rename itself durable; the file is complete either way.
    sync_folder(folder_of(path_));
    return true;
  }

  // Gives the file the group `group` when one is wanted (where the user may
  // not, the group loses its permission bits instead), sets the permission
  // bits, flushes the content to disk and closes the temporary file, once;
  // true while the file is complete.
  bool finish(mode_t mode, std::optional<gid_t> group = std::nullopt) {
    if (finished_) return !temp_path_.empty();
    finished_ = true;
    if (opened() && group && !has_group(*group) &&
        retrying([&] { return ::fchown(fd_.get(), static_cast<uid_t>(-1), *group); }) != 0) {
      mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    const bool ok = opened() && retrying([&] { return ::fchmod(fd_.get(), mode); }) == 0 &&
                    retrying([&] { return ::fsync(fd_.get()); }) == 0;
    if (fd_.close() && ok) return true;
    drop();
    return false;
  }

  // Gives the finished file the name `path` unless that name exists.
  publish_status publish_as(const std::string& path) {
    if (temp_path_.empty()) return publish_status::failed;
    bool temporary_remains = false;
    const publish_status status = give_name(temp_path_, path, temporary_remains);
    if (status == publish_status::published) {
      // A temporary name that is still there (a hard link whose removal
      // failed) is removed once more when this object goes.
      if (!temporary_remains) {
        temp_path_.clear();
        forget_temporary_file(slot_);
        slot_ = -1;
      }
      sync_folder(folder_of(path));
    }
    return status;
  }

  bool has_group(gid_t group) const {
    struct stat st;
    return ::fstat(fd_.get(), &st) == 0 && st.st_gid == group;
  }

  void drop() {
    fd_.reset();
    if (temp_path_.empty() || remove_name(temp_path_)) forget_temporary_file(slot_);
    temp_path_.clear();
    slot_ = -1;
  }

 private:
  std::string path_;
  std::string temp_path_;
  int slot_ = -1;
  file_descriptor fd_;
  bool finished_ = false;
};

// Opens `path` for reading when it is a regular file; its size in `size`.
read_status open_regular_file(const std::string& path, file_descriptor& fd, std::uint64_t& size) {
  fd.reset(open_retrying(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    return translate_errno(errno) == io_error::too_large ? read_status::too_large
                                                         : read_status::cannot_open;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return read_status::cannot_open;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return read_status::cannot_open;
  }
  // Back to blocking reads; O_NONBLOCK only kept a FIFO from hanging the open.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  size = static_cast<std::uint64_t>(st.st_size);
  return read_status::ok;
}

}  // namespace

read_result read_whole_file(const std::string& path, std::uint64_t max_bytes) {
  file_descriptor fd;
  std::uint64_t size = 0;
  errno = 0;
  read_status status = open_regular_file(path, fd, size);
  if (status != read_status::ok) return {status, {}, errno};
  if (size > max_bytes) return {read_status::too_large, {}};
  // Read one byte more than the bound, so that a file that grew after the
  // size was taken is still refused instead of cut short.
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  size_t capacity = bytes.size();
  size_t length = 0;
  for (;;) {
    ssize_t n = read_fully(fd.get(), bytes.data() + length, capacity - length);
    if (n < 0) return {read_status::cannot_open, {}, errno};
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

bool write_file_atomically(const std::string& path, std::string_view bytes) {
  atomic_file file(path);
  return file.write(bytes.data(), bytes.size()) && file.commit();
}

std::optional<file_state> state_of_file(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  constexpr std::int64_t billion = 1'000'000'000;
  return file_state{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::uint64_t>(st.st_size),
                    st.st_mtim.tv_sec * billion + st.st_mtim.tv_nsec,
                    st.st_ctim.tv_sec * billion + st.st_ctim.tv_nsec};
}

struct staged_file::state {
  explicit state(const std::string& folder)
      : file((folder.empty() ? std::string(".") : folder) + "/"), usable(file.opened()) {}
  atomic_file file;
  bool usable;
  mode_t cap = 0777;
  // The input's group: those who may read the input, and no others, may
  // read the output through its group bits.
  std::optional<gid_t> group;
};

staged_file::staged_file(const std::string& folder) : state_(std::make_unique<state>(folder)) {}
staged_file::~staged_file() = default;

bool staged_file::ready() const { return state_->usable; }

bool staged_file::write(std::string_view bytes) {
  state_->usable = state_->usable && state_->file.write(bytes.data(), bytes.size());
  return state_->usable;
}

void staged_file::limit_permissions_to(const std::string& source) {
  struct stat st;
  if (::stat(source.c_str(), &st) != 0) {
    state_->cap &= 0600;
    return;
  }
  state_->cap &= st.st_mode & 0777;
  // Two inputs of different groups leave no group that may read both.
  if (state_->group && *state_->group != st.st_gid) state_->cap &= ~static_cast<mode_t>(S_IRWXG);
  state_->group = st.st_gid;
}

void staged_file::keep_private() { state_->cap &= 0600; }

void staged_file::discard() {
  state_->usable = false;
  state_->file.drop();
}

publish_status staged_file::publish_as(const std::string& path) {
  if (!state_->usable || !state_->file.finish(default_permissions() & state_->cap, state_->group)) {
    state_->usable = false;
    return publish_status::failed;
  }
  const publish_status status = state_->file.publish_as(path);
  if (status != publish_status::name_taken) state_->usable = false;
  return status;
}

}  // namespace tessaly
