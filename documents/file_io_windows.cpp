// Whole-file reading and complete-or-absent writing on Windows. Every path
// arrives as UTF-8 and becomes UTF-16 here, at the one platform edge, so
// that Japanese folder and file names work whatever the code page.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "documents/file_io.h"
#include "documents/native_paths.h"
#include "documents/temporary_files.h"

namespace tessaly {
namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), length);
  return out;
}

// The error numbers that callers look at, from the system's error codes.
int errno_from(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

class handle {
 public:
  explicit handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;
  ~handle() { close(); }
  HANDLE get() const { return h_; }
  // Takes ownership of `h`, closing the handle held so far.
  void reset(HANDLE h) {
    close();
    h_ = h;
  }
  HANDLE release() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  bool close() {
    const bool ok = !valid() || CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// Reads up to `size` bytes; fewer only at the end of the file. -1 on failure.
long long read_fully(HANDLE file, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 30));
    if (!ReadFile(file, data + done, want, &n, nullptr)) return -1;
    if (n == 0) break;
    done += n;
  }
  return static_cast<long long>(done);
}

bool write_fully(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
    if (!WriteFile(file, data, want, &n, nullptr)) return false;
    data += n;
    size -= n;
  }
  return true;
}

// Opens `path` for reading when it is a regular file on a disk; its size in
// `size`. Sets errno on failure.
read_status open_regular_file(const std::string& path, handle& file, std::uint64_t& size) {
  const std::wstring name = wide(path);
  if (name.empty()) {
    errno = ENOENT;
    return read_status::cannot_open;
  }
  handle opened(CreateFileW(name.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.valid()) {
    errno = errno_from(GetLastError());
    return read_status::cannot_open;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(opened.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(opened.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EINVAL;
    return read_status::cannot_open;
  }
  size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  file.reset(opened.release());
  return read_status::ok;
}

std::wstring folder_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  if (slash == std::wstring::npos) return L".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// A temporary file in `folder`, removed again unless it takes a name, and
// removed by the console handler when the program is ended meanwhile.
class atomic_file {
 public:
  explicit atomic_file(const std::wstring& folder) {
    make_temporary_file([&] { return make(folder); }, slot_);
  }
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;
  ~atomic_file() { drop(); }

  bool opened() const { return file_.valid(); }
  bool write(const char* data, std::size_t size) {
    return opened() && write_fully(file_.get(), data, size);
  }

  // Flushes and closes the file once; true while it is complete.
  bool finish() {
    if (finished_) return !temp_path_.empty();
    finished_ = true;
    const bool ok = opened() && FlushFileBuffers(file_.get());
    if (file_.close() && ok) return true;
    drop();
    return false;
  }

  // Renames the finished file to `path`; `replace` allows an existing file
  // of that name to be replaced, else the name must be free.
  publish_status rename_to(const std::wstring& path, bool replace) {
    if (temp_path_.empty()) return publish_status::failed;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(temp_path_.c_str(), path.c_str(), flags)) {
      temp_path_.clear();
      forget_temporary_file(slot_);
      slot_ = -1;
      return publish_status::published;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      return publish_status::name_taken;
    }
    return publish_status::failed;
  }

  void drop() {
    file_.close();
    if (!temp_path_.empty()) DeleteFileW(temp_path_.c_str());
    temp_path_.clear();
    forget_temporary_file(slot_);
    slot_ = -1;
  }

 private:
  // Makes the file under a free name and gives its path ("" when it could
  // not). Others may delete it while it is open: the console handler does.
  std::string make(const std::wstring& folder) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && !file_.valid(); ++attempt) {
      temp_path_ = folder + L"\\.tessaly-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount64());
      HANDLE h = CreateFileW(temp_path_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        file_.reset(h);
      } else if (GetLastError() != ERROR_FILE_EXISTS) {
        break;
      }
    }
    if (!file_.valid()) temp_path_.clear();
    return temp_path_.empty() ? std::string() : utf8_text(std::filesystem::path(temp_path_));
  }

  std::wstring temp_path_;
  handle file_;
  bool finished_ = false;
  int slot_ = -1;
};

}  // namespace

std::optional<file_state> state_of_file(const std::string& path) {
  const std::wstring name = wide(path);
  if (name.empty()) return std::nullopt;
  handle file(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)) {
    return std::nullopt;
  }
  const auto joined = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return file_state{info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow),
                    joined(info.nFileSizeHigh, info.nFileSizeLow), basic.LastWriteTime.QuadPart,
                    basic.ChangeTime.QuadPart};
}

read_result read_whole_file(const std::string& path, std::uint64_t max_bytes) {
  handle file;
  std::uint64_t size = 0;
  errno = 0;
  const read_status status = open_regular_file(path, file, size);
  if (status != read_status::ok) return {status, {}, errno};
  if (size > max_bytes) return {read_status::too_large, {}};
  // One byte more than the bound: a file that grew meanwhile is refused.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    const long long n = read_fully(file.get(), bytes.data() + length, bytes.size() - length);
    if (n < 0) return {read_status::cannot_open, {}, EIO};
    length += static_cast<std::size_t>(n);
    if (length > max_bytes) return {read_status::too_large, {}};
    if (length < bytes.size()) break;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
        bytes.size() * 2, max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1)));
  }
  bytes.resize(length);
  return {read_status::ok, std::move(bytes)};
}

pieces_result read_file_in_pieces(const std::string& path, std::size_t piece_size,
                                  const std::function<bool(std::string_view)>& piece) {
  handle file;
  std::uint64_t size = 0;
  if (open_regular_file(path, file, size) != read_status::ok) return {read_status::cannot_open, 0};
  std::string buffer(piece_size, '\0');
  std::uint64_t total = 0;
  for (;;) {
    const long long n = read_fully(file.get(), buffer.data(), buffer.size());
    if (n < 0) return {read_status::cannot_open, total};
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (!piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
    if (static_cast<std::size_t>(n) < buffer.size()) break;
  }
  return {read_status::ok, total};
}

bool write_file_atomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = wide(path);
  if (target.empty()) return false;
  atomic_file file(folder_of(target));
  return file.write(bytes.data(), bytes.size()) && file.finish() &&
         file.rename_to(target, true) == publish_status::published;
}

// Windows files carry no permission bits of their own: an output inherits
// the folder's access list, as any new file there does.
struct staged_file::state {
  explicit state(const std::string& folder)
      : file(folder.empty() ? std::wstring(L".") : wide(folder)), usable(file.opened()) {}
  atomic_file file;
  bool usable;
};

staged_file::staged_file(const std::string& folder) : state_(std::make_unique<state>(folder)) {}
staged_file::~staged_file() = default;

bool staged_file::ready() const { return state_->usable; }

bool staged_file::write(std::string_view bytes) {
  state_->usable = state_->usable && state_->file.write(bytes.data(), bytes.size());
  return state_->usable;
}

void staged_file::limit_permissions_to(const std::string&) {}
void staged_file::keep_private() {}

void staged_file::discard() {
  state_->usable = false;
  state_->file.drop();
}

publish_status staged_file::publish_as(const std::string& path) {
  const std::wstring target = wide(path);
  if (!state_->usable || target.empty() || !state_->file.finish()) {
    state_->usable = false;
    return publish_status::failed;
  }
  const publish_status status = state_->file.rename_to(target, false);
  if (status != publish_status::name_taken) state_->usable = false;
  return status;
}

}  // namespace tessaly
