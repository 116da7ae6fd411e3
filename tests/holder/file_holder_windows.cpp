// A stand-in for a resident virus scanner, for the tests: watches a folder
// through its change notifications and opens every file written or named
// there as soon as it can (read access, sharing read only, so that nobody
// may rename or remove it meanwhile), holds it for a while and closes it.
//
//   file_holder FOLDER HOLD_MS REPORT_FOLDER
//
// Creates REPORT_FOLDER\ready once it watches, and after each hold writes
// the number of holds so far to REPORT_FOLDER\held. Runs until ended.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::atomic<unsigned> g_held{0};
std::wstring g_report;

void write_report(const wchar_t* name, const std::string& text) {
  const std::wstring path = g_report + L"\\" + name;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  CloseHandle(file);
}

// Opens `path` once its writer lets it (a file still open for writing
// shares no reading), within two seconds, and holds it `hold_ms`.
void hold(std::wstring path, DWORD hold_ms) {
  const ULONGLONG until = GetTickCount64() + 2000;
  HANDLE file = INVALID_HANDLE_VALUE;
  while (file == INVALID_HANDLE_VALUE && GetTickCount64() < until) {
    file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    if (file == INVALID_HANDLE_VALUE) Sleep(1);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  Sleep(hold_ms);
  CloseHandle(file);
  write_report(L"held", std::to_string(++g_held));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::wstring folder = argv[1];
  const DWORD hold_ms = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  g_report = argv[3];
  const HANDLE watched = CreateFileW(
      folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (watched == INVALID_HANDLE_VALUE) return 1;
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  alignas(DWORD) static char buffer[64 * 1024];
  const DWORD wanted =
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
  bool announced = false;
  for (;;) {
    ResetEvent(overlapped.hEvent);
    if (!ReadDirectoryChangesW(watched, buffer, sizeof buffer, FALSE, wanted, nullptr, &overlapped,
                               nullptr)) {
      return 1;
    }
    if (!announced) {
      write_report(L"ready", "ready");
      announced = true;
    }
    DWORD size = 0;
    if (!GetOverlappedResult(watched, &overlapped, &size, TRUE)) return 1;
    for (DWORD at = 0; size > 0;) {
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
      if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_MODIFIED ||
          change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
        const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
        std::thread(hold, folder + L"\\" + name, hold_ms).detach();
      }
      if (change->NextEntryOffset == 0) break;
      at += change->NextEntryOffset;
    }
  }
}
