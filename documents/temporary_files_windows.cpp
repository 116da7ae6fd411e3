#include <windows.h>

#include <map>
#include <vector>

#include "documents/native_paths.h"
#include "documents/temporary_files.h"
#include "documents/thread_annotations.h"

namespace tessaly {
namespace {

// A console control handler runs on a thread of its own, so a plain lock
// guards the files known to it.
mutex g_mutex;
std::map<int, std::wstring> g_files GUARDED_BY(g_mutex);
int g_next_slot GUARDED_BY(g_mutex) = 0;
bool g_ending GUARDED_BY(g_mutex) = false;

// Whether a removal failed because another program holds the file.
bool held_now(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

void remove_known_files() {
  const mutex_lock lock(g_mutex);
  g_ending = true;
  // The writers open their files shared for deleting: each goes when its
  // last handle closes, at the latest as the process ends. A file renamed
  // to its final name meanwhile is complete and keeps that name.
  // One that another program holds for a moment (a resident scanner) is
  // tried again for about a second: a console that closes gives the
  // process a few seconds.
  std::vector<const std::wstring*> held;
  for (const auto& [slot, path] : g_files) {
    if (!DeleteFileW(path.c_str()) && held_now(GetLastError())) held.push_back(&path);
  }
  for (DWORD wait = 25; !held.empty() && wait <= 400; wait *= 2) {
    Sleep(wait);
    std::erase_if(held, [](const std::wstring* path) {
      return DeleteFileW(path->c_str()) || !held_now(GetLastError());
    });
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  remove_known_files();
  // Windows' own handler then ends the process, as it would without this.
  return FALSE;
}

}  // namespace

bool make_temporary_file(const std::function<std::string()>& make, int& slot) {
  const mutex_lock lock(g_mutex);
  slot = -1;
  if (g_ending) return false;
  const std::string path = make();
  if (!path.empty()) {
    slot = g_next_slot++;
    g_files.emplace(slot, native_path(path).wstring());
  }
  return true;
}

void forget_temporary_file(int slot) {
  const mutex_lock lock(g_mutex);
  g_files.erase(slot);
}

bool settle_temporary_file(int slot, const std::function<bool()>& step) {
  const mutex_lock lock(g_mutex);
  const bool done = step();
  if (done) g_files.erase(slot);
  return done;
}

void remove_temporary_files_on_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

void end_removing_temporary_files(int status) {
  remove_known_files();
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace tessaly
