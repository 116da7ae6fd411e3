/*
 * Makes a new file in two steps: the bytes are written and flushed under a temporary name beside
 * the target, then a move that refuses to replace gives them the final name. Paths come in as
 * UTF-8 and are widened once, before any file call. The local time is formatted separately and
 * comes back empty on failure.
 */
#include <windows.h>

#include <ctime>
#include <string>

#include "app/config_platform.h"

namespace tessaly {
namespace {

std::wstring wide(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// A temporary file beside `path` holding `bytes`; its name, or "" on failure.
std::wstring temporary_copy(const std::wstring& path, std::string_view bytes) {
  // Staying beside the target keeps the move on one volume. Should the name be taken, CREATE_NEW
  // fails and nothing is overwritten.
  const std::wstring name = path + L".tessaly-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64());
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file);
  // Closed before the delete or the later move, which the open, unshared handle would block.
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(name.c_str());
    return {};
  }
  return name;
}

}  // namespace

std::string local_time_digits() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char digits[32] = {};
  // Four digits of the year and five pairs make 14; any other count is a failure.
  if (localtime_s(&local, &now) != 0 ||
      std::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", &local) != 14) {
    return {};
  }
  return digits;
}

new_file_outcome create_new_file(const std::string& path, std::string_view bytes) {
  const std::wstring target = wide(path);
  const std::wstring temporary = temporary_copy(target, bytes);
  if (temporary.empty()) return new_file_outcome::failed;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
    return new_file_outcome::created;
  // Fetched before DeleteFileW, which may overwrite it.
  const DWORD error = GetLastError();
  DeleteFileW(temporary.c_str());
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
             ? new_file_outcome::already_exists
             : new_file_outcome::failed;
}

}  // namespace tessaly
