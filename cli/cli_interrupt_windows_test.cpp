// tessaly-cli ended from its console by Ctrl-C in the middle of a write: no
// temporary file stays. Wine delivers no console events to another process,
// so there the test skips; on Windows it runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "documents/native_paths.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::temp_folder;

TEST(CliInterrupt, CtrlCDuringAWriteLeavesNoTemporaryFile) {
  temp_folder folder;
  // Sixteen million blank rows of one column: the an_ file takes a while
  // to write (64 MiB), long enough to be caught in the middle.
  const std::string input = folder.write("rows.csv", "x\n" + std::string(16u << 20, '\n'));
  std::wstring line = L"\"" + native_path(TESSALY_CLI_PATH).wstring() + L"\" --key-file \"" +
                      native_path(testing::test_key_file(folder)).wstring() + L"\" encrypt \"" +
                      native_path(input).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The child in a console of its own, which this process joins to send
  // the event (console events go to the processes of the sender's console).
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                             nullptr, nullptr, &startup, &process));
  bool caught = false;
  for (int i = 0; i < 20000 && !caught; ++i) {
    caught = folder.holds_temporary_file();
    if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_TRUE(caught) << "no write was seen in progress";
  // Ctrl-C to every process of the child's console, this one ignoring it.
  // The C runtime's output keeps the handles it had.
  SetConsoleCtrlHandler(nullptr, TRUE);
  FreeConsole();
  EXPECT_TRUE(AttachConsole(process.dwProcessId)) << GetLastError();
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(ended);
  if (code == 0) GTEST_SKIP() << "the event did not reach the child (Wine's consoles take none)";
  // Ended by the event, as without a handler, before the write was done.
  EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_FALSE(folder.holds_temporary_file()) << ::testing::PrintToString(folder.names());
  // A file that made it to its name before the event is complete.
  for (const std::string& name : folder.names()) {
    if (name.starts_with("an_")) {
      EXPECT_EQ(std::filesystem::file_size(native_path(folder.file(name))),
                3 + 1003 + (std::uintmax_t{16} << 22));
    }
  }
}

}  // namespace
}  // namespace tessaly
