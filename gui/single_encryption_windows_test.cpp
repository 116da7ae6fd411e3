// A file that another program holds open without sharing, as an editor or a
// scanner does on Windows: single-file encryption cannot read it at all and
// says so with the read error, not with the encoding message.
// clang-format off
#include <windows.h>
#include <gtest/gtest.h>
// clang-format on

#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "gui/flow_entries.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

TEST(SingleEncryptionOnWindows, AFileHeldShutShowsTheReadError) {
  for (const char* name : {"held.txt", "held.csv"}) {
    SCOPED_TRACE(name);
    reset_gui();
    scratch_folder folder;
    const std::string path = folder.write(name, "a,b\r\n");
    HANDLE held = CreateFileW(native_path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    choose({path});
    emain(gui_interp(), test_key);
    pump();
    const std::string w = newest_status_window();
    press(w, "button_a");
    finish_runs();
    const std::vector<std::string> lines = shown(w);
    CloseHandle(held);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), read_error_lines());
    EXPECT_EQ(folder.names_with(""), std::vector<std::string>{name});
  }
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
