// The program as a Windows child process: its standard error goes to a file
// in a folder of its own, read when the program has ended.
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "documents/native_paths.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly::testing {
namespace {

// One argument as CommandLineToArgvW reads it back: in quotes, a quote
// escaped by a backslash, and the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
  // Backslashes are counted and written only when the next character is known, because their
  // number depends on it. For a\"b one backslash is pending at the quote, so 2 * 1 + 1 = 3 are
  // written before it; in C:\dir the single one stays single.
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The top-level dialog windows of process `id` that show.
struct dialogs_of {
  DWORD id;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_dialog(HWND window, LPARAM data) {
  auto* dialogs = reinterpret_cast<dialogs_of*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t kind[16] = {};
  GetClassNameW(window, kind, 16);
  // #32770 is the window class of the system's dialog boxes. A longer class name is cut to fit the
  // buffer and still can't match.
  if (owner == dialogs->id && IsWindowVisible(window) && std::wstring(kind) == L"#32770") {
    dialogs->found.push_back(window);
  }
  // TRUE keeps the enumeration going, so every matching window is collected.
  return TRUE;
}

std::string text_of(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return utf8_text(std::filesystem::path(text));
}

BOOL CALLBACK collect_text(HWND child, LPARAM data) {
  const std::string text = text_of(child);
  // Every child window is visited, so button captions land in the text as well; children without
  // text add no line.
  if (!text.empty()) *reinterpret_cast<std::string*>(data) += text + "\n";
  return TRUE;
}

}  // namespace

bool message_boxes_can_be_answered() { return true; }

std::optional<message_box> answer_message_box(const program& running,
                                              std::chrono::milliseconds timeout) {
  dialogs_of dialogs{static_cast<DWORD>(running.id()), {}};
  const bool shown = pump_until(
      [&] {
        // Each attempt starts afresh, so the list holds only windows seen in the latest
        // enumeration.
        dialogs.found.clear();
        EnumWindows(collect_dialog, reinterpret_cast<LPARAM>(&dialogs));
        return !dialogs.found.empty();
      },
      timeout);
  if (!shown) return std::nullopt;
  const HWND box = dialogs.found.front();
  // Title and texts are read before OK is posted, because the box may be gone afterwards. Posting
  // returns without waiting for the program to handle the press.
  message_box found{text_of(box), {}};
  EnumChildWindows(box, collect_text, reinterpret_cast<LPARAM>(&found.text));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return found;
}

// stderr_path is built from stderr_folder, so the folder must be declared first.
struct program::process {
  PROCESS_INFORMATION info{};
  temp_folder stderr_folder;
  std::string stderr_path = stderr_folder.file("stderr.txt");
};

program::program(const std::string& working_folder, const std::vector<std::string>& arguments)
    : process_(std::make_unique<process>()) {
  // TRUE makes the file handle inheritable; the child gets it because CreateProcessW below is also
  // told to inherit handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE err = CreateFileW(native_path(process_->stderr_path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = err;
  const std::wstring path = native_path(TESSALY_PROGRAM_PATH).wstring();
  // The program's own path comes first, as the child expects in argv[0]. CreateProcessW may write
  // to this buffer, so it has to be a modifiable string.
  std::wstring line = quoted(path);
  for (const std::string& argument : arguments)
    line += L" " + quoted(native_path(argument).wstring());
  const std::wstring folder = native_path(working_folder).wstring();
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                      &startup, &process_->info)) {
    // Null handles mark a failed start: wait() then returns at once with exited false and status
    // -1, and the destructor has nothing to end.
    process_->info = PROCESS_INFORMATION{};
  }
  // The child has its own inherited handle, so this one is no longer needed.
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
}

program::~program() {
  // wait() leaves a null handle, so only a program that was not waited for is killed here.
  if (process_->info.hProcess != nullptr) {
    TerminateProcess(process_->info.hProcess, 137);
    // Termination is only requested by the call above; waiting ensures the process is gone before
    // its stderr folder is removed.
    WaitForSingleObject(process_->info.hProcess, INFINITE);
    CloseHandle(process_->info.hThread);
    CloseHandle(process_->info.hProcess);
  }
}

unsigned long program::id() const { return process_->info.dwProcessId; }

program_end program::wait(std::chrono::milliseconds timeout) {
  program_end end;
  // A reference, so that clearing it below also tells the destructor that the process is done
  // with.
  HANDLE& handle = process_->info.hProcess;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (handle != nullptr) {
    // Polls with a zero timeout so that pump() can run between checks. The end is tested before
    // the deadline, so a program that has just finished counts as exited even when time is up.
    if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      end.exited = GetExitCodeProcess(handle, &code) != 0;
      end.status = end.exited ? static_cast<int>(code) : -1;
    } else if (std::chrono::steady_clock::now() > deadline) {
      // exited stays false and status stays -1, which is how the caller recognises a killed
      // program.
      TerminateProcess(handle, 137);
      WaitForSingleObject(handle, INFINITE);
    } else {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    CloseHandle(process_->info.hThread);
    CloseHandle(handle);
    handle = nullptr;
  }
  // Read only after the process has ended, when its output is complete. A file that was never
  // created counts as empty output.
  end.stderr_text = read_file(process_->stderr_path);
  if (end.stderr_text == "<missing>") end.stderr_text.clear();
  return end;
}

}  // namespace tessaly::testing
