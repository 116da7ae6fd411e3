// Folders and files on Windows are guarded by access lists: a key file or
// its folder is trusted when it belongs to this user, the system or the
// Administrators, and its list lets nobody else change it. A volume
// without access lists is not checked.
#include <windows.h>
// After windows.h, which these need.
#include <aclapi.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/key_file_trust.h"
#include "documents/native_paths.h"

namespace tessaly {
namespace {

// Rights that change a file or a folder's content, its list or its owner,
// or remove or rename it.
constexpr ACCESS_MASK changing_rights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
                                        DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                        GENERIC_ALL;

// The identities that may change the key's place: this user, the system
// and the Administrators.
class trusted_identities {
 public:
  trusted_identities() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      DWORD size = 0;
      GetTokenInformation(token, TokenUser, nullptr, 0, &size);
      user_.resize(size);
      if (size == 0 || !GetTokenInformation(token, TokenUser, user_.data(), size, &size)) {
        user_.clear();
      }
      CloseHandle(token);
    }
    DWORD size = sizeof system_;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, system_, &size);
    size = sizeof administrators_;
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators_, &size);
  }

  bool trusted(PSID sid) const {
    if (!user_.empty() &&
        EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid)) {
      return true;
    }
    return EqualSid(sid, const_cast<BYTE*>(system_)) ||
           EqualSid(sid, const_cast<BYTE*>(administrators_));
  }

 private:
  std::vector<char> user_;
  BYTE system_[SECURITY_MAX_SID_SIZE] = {};
  BYTE administrators_[SECURITY_MAX_SID_SIZE] = {};
};

// What makes the file or folder `path` untrusted, if anything; nothing
// when it cannot be looked at (it does not exist).
std::optional<std::string> fault_of(const std::wstring& path, const trusted_identities& ids,
                                    bool& exists) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                            &owner, nullptr, &dacl, nullptr, &descriptor);
  exists = error == ERROR_SUCCESS;
  if (!exists) return std::nullopt;
  const std::unique_ptr<void, decltype(&LocalFree)> held(descriptor, LocalFree);
  if (owner != nullptr && !ids.trusted(owner)) return "belongs to another user";
  // No list at all lets everyone do everything.
  if (dacl == nullptr) return "may be written to by other users";
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE || (ace->AceFlags & INHERIT_ONLY_ACE) != 0) {
      continue;
    }
    const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & changing_rights) == 0) continue;
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if (!ids.trusted(sid)) return "may be written to by other users";
  }
  return std::nullopt;
}

// Whether the volume of `path` keeps access lists. One that keeps none (a
// FAT stick with a portable copy) has nothing to check.
bool keeps_access_lists(const std::filesystem::path& path) {
  wchar_t volume[MAX_PATH + 1] = {};
  DWORD flags = 0;
  std::error_code error;
  const std::wstring name = std::filesystem::absolute(path, error).wstring();
  if (!GetVolumePathNameW(name.c_str(), volume, MAX_PATH) ||
      !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
    return true;
  }
  return (flags & FILE_PERSISTENT_ACLS) != 0;
}

}  // namespace

std::optional<std::string> untrusted_key_place(const std::string& path) {
  const trusted_identities ids;
  bool exists = false;
  const std::filesystem::path file = native_path(path);
  if (!keeps_access_lists(file)) return std::nullopt;
  if (auto fault = fault_of(file.wstring(), ids, exists)) return "is not safe: it " + *fault;
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  // A file still to be made goes into folders that new-key makes; those
  // belong to this user, so the nearest folder that exists decides.
  for (;;) {
    if (auto fault = fault_of(folder.wstring(), ids, exists)) {
      return "is not safe: its folder " + utf8_text(folder) + " " + *fault;
    }
    if (exists) return std::nullopt;
    const std::filesystem::path up = folder.parent_path();
    if (up.empty() || up == folder) return std::nullopt;
    folder = up;
  }
}

}  // namespace tessaly
