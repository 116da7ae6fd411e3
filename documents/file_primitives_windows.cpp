// The file primitives on Windows. Every path arrives as UTF-8 and becomes
// UTF-16 here, at the one platform edge, so that Japanese folder and file
// names work whatever the code page.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "documents/file_primitives.h"
#include "documents/native_paths.h"
#include "documents/wide_text.h"

namespace tessaly {
namespace {

// The wide name of `utf8`; empty for no UTF-8 (which names no file).
std::wstring wide(const std::string& utf8) {
  return wide_text(utf8, ill_formed::refused).value_or(std::wstring());
}

// The one place where the system's error codes become outcomes of this
// module, with the nearest error number for messages.
io_status failure(DWORD error) {
  using enum io_error;
  struct meaning {
    DWORD error;
    io_status status;
  };
  static constexpr meaning meanings[] = {
      {ERROR_FILE_NOT_FOUND, {not_found, ENOENT}},  {ERROR_PATH_NOT_FOUND, {not_found, ENOENT}},
      {ERROR_INVALID_NAME, {not_found, ENOENT}},    {ERROR_ALREADY_EXISTS, {exists, EEXIST}},
      {ERROR_FILE_EXISTS, {exists, EEXIST}},        {ERROR_ACCESS_DENIED, {denied, EACCES}},
      {ERROR_SHARING_VIOLATION, {denied, EACCES}},  {ERROR_LOCK_VIOLATION, {denied, EACCES}},
      {ERROR_WRITE_PROTECT, {denied, EACCES}},      {ERROR_DISK_FULL, {no_space, ENOSPC}},
      {ERROR_HANDLE_DISK_FULL, {no_space, ENOSPC}}, {ERROR_FILE_TOO_LARGE, {too_large, EFBIG}},
      {ERROR_NOT_SUPPORTED, {unsupported, EINVAL}}, {ERROR_INVALID_FUNCTION, {unsupported, EINVAL}},
  };
  for (const meaning& m : meanings) {
    if (m.error != error) continue;
    io_status status = m.status;
    // What a resident scanner's open gives to a rename or removal (and,
    // while a removal is pending, to an open): it may pass in a moment.
    status.held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                  error == ERROR_ACCESS_DENIED;
    return status;
  }
  return {failed, EIO};
}

// Call this straight after the failed call: any system call in between may overwrite the thread's
// last error.
io_status last_failure() { return failure(GetLastError()); }

// A path that is no UTF-8 names no file.
constexpr io_status bad_name{io_error::not_found, ENOENT};

HANDLE handle_of(file_handle file) { return reinterpret_cast<HANDLE>(file); }
// INVALID_HANDLE_VALUE is -1 as a pointer, so it would come out equal to no_file.
file_handle file_of(HANDLE handle) { return reinterpret_cast<file_handle>(handle); }

// At most this much in one call: ReadFile and WriteFile count in DWORDs.
constexpr std::size_t max_call_bytes = std::size_t{1} << 30;

// What the handles of new files may do besides writing: give the file its
// access list.
constexpr DWORD new_file_rights = GENERIC_WRITE | READ_CONTROL | WRITE_DAC;

// The access list of `path` when it has entries of its own (or refuses its
// folder's); "" when it has only what its folder passes on. The entries
// lose their inherited mark, so that another file can take them whole.
io_status own_access_list(const std::wstring& path, std::string& list) {
  list.clear();
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, &dacl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return failure(error);
  const std::unique_ptr<void, decltype(&LocalFree)> held(descriptor, LocalFree);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  // No list at all lets everyone in: the owner alone instead.
  if (dacl == nullptr) return {io_error::denied, EACCES};
  bool own = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; i < dacl->AceCount && !own; ++i) {
    ACE_HEADER* ace = nullptr;
    if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) && (ace->AceFlags & INHERITED_ACE) == 0) {
      own = true;
    }
  }
  if (!own) return {};
  list.assign(reinterpret_cast<const char*>(dacl), dacl->AclSize);
  PACL copy = reinterpret_cast<PACL>(list.data());
  for (DWORD i = 0; i < copy->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (GetAce(copy, i, reinterpret_cast<void**>(&ace))) ace->AceFlags &= ~INHERITED_ACE;
  }
  return {};
}

// An access list that lets this process's user alone in.
std::string owner_alone_list() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  const bool known =
      size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  CloseHandle(token);
  if (!known) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const DWORD list_size =
      sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
  std::string list(list_size, '\0');
  PACL acl = reinterpret_cast<PACL>(list.data());
  if (!InitializeAcl(acl, list_size, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid)) {
    return {};
  }
  return list;
}

class windows_primitives final : public file_primitives {
 public:
  io_status open_for_reading(const std::string& path, file_handle& file,
                             std::uint64_t& size) override {
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    const HANDLE opened = CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A folder refuses the open as access denied: it is no file, and no
      // hold to wait out.
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return {io_error::not_regular, EISDIR};
      }
      return failure(error);
    }
    BY_HANDLE_FILE_INFORMATION info;
    // Only files on a disk: a pipe or a device is no document.
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CloseHandle(opened);
      return {io_error::not_regular, EINVAL};
    }
    size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    file = file_of(opened);
    return {};
  }

  io_status read(file_handle file, char* data, std::size_t size, std::size_t& done) override {
    DWORD n = 0;
    // Cutting the request to 1 GiB keeps the cast to DWORD from losing bits. A 3 GiB request thus
    // gives at most 1 GiB in `done`, and the caller must ask again for the rest.
    const DWORD want = static_cast<DWORD>(std::min(size, max_call_bytes));
    done = 0;
    if (!ReadFile(handle_of(file), data, want, &n, nullptr)) return {io_error::failed, EIO};
    done = n;
    return {};
  }

  io_status state(const std::string& path, file_state& state) override {
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    // Attribute access is enough for the queries below, and FILE_FLAG_BACKUP_SEMANTICS lets a
    // folder be opened too.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_failure();
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    const bool known = GetFileInformationByHandle(file, &info) &&
                       GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
    // Taken before CloseHandle, which may change the last error.
    const io_status status = known ? io_status{} : last_failure();
    CloseHandle(file);
    if (!known) return status;
    const auto joined = [](DWORD high, DWORD low) {
      return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    // Volume serial number and file index tell which file it is. The times stay in the system's
    // 100-nanosecond units, while the POSIX port stores nanoseconds, so compare them only with
    // values from this port.
    state = {info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow),
             joined(info.nFileSizeHigh, info.nFileSizeLow), basic.LastWriteTime.QuadPart,
             basic.ChangeTime.QuadPart};
    return {};
  }

  // Others may delete the file while it is open: the console handler does.
  io_status create_temporary(const std::string& folder, file_handle& file,
                             std::string& path) override {
    const std::wstring where = wide(folder);
    if (where.empty()) return bad_name;
    static std::atomic<unsigned> counter{0};
    io_status status{io_error::exists, EEXIST};
    for (int attempt = 0; attempt < 100 && status.error == io_error::exists; ++attempt) {
      const std::wstring name = where + L"\\.tessaly-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(counter++) + L"-" +
                                std::to_wstring(GetTickCount64());
      const HANDLE made = CreateFileW(name.c_str(), new_file_rights, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (made == INVALID_HANDLE_VALUE) {
        status = last_failure();
        continue;
      }
      file = file_of(made);
      path = utf8_text(std::filesystem::path(name));
      return {};
    }
    return status;
  }

  io_status create_exclusive(const std::string& path, file_handle& file) override {
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    const HANDLE made = CreateFileW(name.c_str(), new_file_rights, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return last_failure();
    file = file_of(made);
    return {};
  }

  io_status write(file_handle file, const char* data, std::size_t size,
                  std::size_t& done) override {
    DWORD n = 0;
    // Same cap as in read(): a 2.5 GiB buffer takes at least three calls, each going on from where
    // the last `done` left off.
    const DWORD want = static_cast<DWORD>(std::min(size, max_call_bytes));
    done = 0;
    if (!WriteFile(handle_of(file), data, want, &n, nullptr)) return last_failure();
    done = n;
    return {};
  }

  io_status sync(file_handle file) override {
    // FlushFileBuffers needs a handle with write access, so one from open_for_reading() will not
    // do.
    return FlushFileBuffers(handle_of(file)) ? io_status{} : last_failure();
  }

  io_status close(file_handle file) override {
    return CloseHandle(handle_of(file)) ? io_status{} : last_failure();
  }

  // Windows files carry no permission bits: their access lists stand for
  // them (see file_access).
  file_access new_file_access() override { return {0666, {}, true, {}}; }

  io_status access_of(const std::string& path, file_access& access) override {
    access = {};
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_failure();
    access.regular = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return own_access_list(name, access.access_list);
  }

  io_status set_access(file_handle file, const file_access& access) override {
    const bool owner_alone = (access.mode & 077) == 0;
    std::string list = owner_alone ? owner_alone_list() : access.access_list;
    if (list.empty()) {
      return owner_alone ? io_status{io_error::failed, EIO} : io_status{};
    }
    const DWORD error =
        SetSecurityInfo(handle_of(file), SE_FILE_OBJECT,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, reinterpret_cast<PACL>(list.data()), nullptr);
    return error == ERROR_SUCCESS ? io_status{} : failure(error);
  }

  io_status rename_without_replacing(const std::string& from, const std::string& to) override {
    // Without the replace flag a taken target makes the move fail, and failure() turns that error
    // into `exists`.
    return move(from, to, 0);
  }

  // Not needed: the rename above never lacks support.
  io_status link(const std::string&, const std::string&) override {
    return {io_error::unsupported, EINVAL};
  }

  io_status rename_replacing(const std::string& from, const std::string& to) override {
    return move(from, to, MOVEFILE_REPLACE_EXISTING);
  }

  io_status remove(const std::string& path) override {
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    return DeleteFileW(name.c_str()) ? io_status{} : last_failure();
  }

  // A rename with MOVEFILE_WRITE_THROUGH is durable when it returns.
  io_status sync_folder(const std::string&) override { return {}; }

  // Either way the folder takes its parent's access list.
  io_status make_folder(const std::string& path, folder_access) override {
    const std::wstring name = wide(path);
    if (name.empty()) return bad_name;
    if (CreateDirectoryW(name.c_str(), nullptr)) return {};
    const io_status made = last_failure();
    if (made.error != io_error::exists) return made;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return {io_error::not_regular, ENOTDIR};
    }
    return made;
  }

 private:
  // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into a
  // copy and a delete. The write-through flag is what lets sync_folder() do nothing; keep the two
  // together.
  static io_status move(const std::string& from, const std::string& to, DWORD flags) {
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    if (source.empty() || target.empty()) return bad_name;
    if (MoveFileExW(source.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return {};
    return last_failure();
  }
};

}  // namespace

file_primitives& platform_file_primitives() {
  static windows_primitives primitives;
  return primitives;
}

}  // namespace tessaly
