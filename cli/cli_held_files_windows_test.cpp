// tessaly-cli beside a resident scanner: a second process opens every file
// written in the output folder as soon as it can and holds it without
// letting others rename or remove it. Every file still ends ok and no
// temporary file stays.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "documents/native_paths.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::fields;
using testing::temp_folder;

// The holder, running while this object lives.
class file_holder {
 public:
  file_holder(const temp_folder& watched, int hold_ms, const temp_folder& report) {
    std::wstring line = L"\"" + native_path(TESSALY_FILE_HOLDER_PATH).wstring() + L"\" \"" +
                        native_path(watched.path()).wstring() + L"\" " + std::to_wstring(hold_ms) +
                        L" \"" + native_path(report.path()).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_);
    for (int i = 0;
         started_ && i < 1000 && !std::filesystem::exists(native_path(report.file("ready"))); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~file_holder() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  file_holder(const file_holder&) = delete;
  file_holder& operator=(const file_holder&) = delete;
  bool started() const { return started_; }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

TEST(CliHeldFiles, BatchEncryptionAndDecryptionRideOverAScannersHolds) {
  for (const int hold_ms : {300, 1500}) {
    SCOPED_TRACE("held " + std::to_string(hold_ms) + " ms");
    temp_folder keys, dir, report;
    std::vector<std::string> encrypt = {"encrypt"};
    for (int i = 1; i <= 8; ++i) {
      encrypt.push_back(dir.write("memo" + std::to_string(i) + ".txt", "こんにちは\r\n"));
    }
    const auto started = std::chrono::steady_clock::now();
    testing::cli_run enc, dec;
    double seconds = 0;
    {
      const file_holder holder(dir, hold_ms, report);
      ASSERT_TRUE(holder.started());
      ASSERT_TRUE(std::filesystem::exists(native_path(report.file("ready"))));
      enc = testing::run_cli(keys, encrypt);
      std::vector<std::string> decrypt = {"decrypt"};
      for (const std::string& name : dir.names()) {
        if (name.starts_with("an_")) decrypt.push_back(dir.file(name));
      }
      dec = testing::run_cli(keys, decrypt);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // The last outputs' holds end before the folder is looked at.
      std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms + 500));
    }
    EXPECT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(dec.status, 0) << dec.err;
    ASSERT_EQ(enc.lines.size(), 8u);
    ASSERT_EQ(dec.lines.size(), 8u);
    for (const std::string& line : enc.lines) EXPECT_EQ(fields(line)[0], "ok") << line;
    for (const std::string& line : dec.lines) EXPECT_EQ(fields(line)[0], "ok") << line;
    EXPECT_FALSE(dir.holds_temporary_file()) << ::testing::PrintToString(dir.names());
    EXPECT_EQ(dir.names().size(), 32u);  // input, an_, ge_, fu_
    // The holder did hold the outputs: each under its temporary name and
    // its own, at least.
    const int held = std::stoi("0" + testing::read_bytes(report.file("held")));
    EXPECT_GE(held, 24) << "holds";
    std::cout << "[ held     ] " << hold_ms << " ms holds: 8 files encrypted and decrypted in "
              << seconds << " s (" << held << " holds)\n";
  }
}

}  // namespace
}  // namespace tessaly
