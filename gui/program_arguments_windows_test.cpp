// The real program started with files as its arguments, as Explorer's "送る"
// menu starts it: the flow's window opens on those files, and its run
// button, clicked with the mouse, writes their outputs beside them. Seen
// from outside, through the program's windows and the files it writes.
// clang-format off
#include <windows.h>
#include <gtest/gtest.h>
// clang-format on

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "tests/gui/gui_harness.h"
#include "tests/gui/program_runner.h"

namespace tessaly::testing {
namespace {

// The shown top-level window of process `id` with the title `title`.
HWND window_titled(unsigned long id, const std::wstring& title) {
  struct search {
    unsigned long id;
    std::wstring title;
    HWND found = nullptr;
  } s{id, title};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        if (owner != s->id || !IsWindowVisible(window) || s->title != text) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The buttons in `window` (Tk makes each a native button).
std::vector<HWND> buttons_of(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) {
          reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A click of the left button in the middle of `window`, as the mouse makes it.
void click(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  INPUT press[2] = {};
  press[0].type = press[1].type = INPUT_MOUSE;
  press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, press, sizeof(INPUT));
}

// The names in `folder` that begin with `prefix`.
std::vector<std::string> names_with(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(native_path(folder))) {
    std::string name = utf8_text(entry.path().filename());
    if (name.starts_with(prefix)) found.push_back(name);
  }
  return found;
}

// Starts the program on `arguments`, waits for its window `title`, clicks
// its run button (the one button while it waits) and gives the names in
// `folder` that begin with `output_prefix` once the run has written one.
std::vector<std::string> run_from_arguments(const std::string& working_folder,
                                            const std::vector<std::string>& arguments,
                                            const std::wstring& title, const std::string& folder,
                                            const std::string& output_prefix) {
  program tessaly(working_folder, arguments);
  HWND window = nullptr;
  EXPECT_TRUE(pump_until([&] { return (window = window_titled(tessaly.id(), title)) != nullptr; },
                         std::chrono::seconds(30)))
      << "no window " << utf8_text(title);
  if (window == nullptr) return {};
  std::vector<HWND> buttons;
  EXPECT_TRUE(pump_until([&] { return (buttons = buttons_of(window)).size() == 1; }))
      << buttons.size() << " buttons";
  if (buttons.size() != 1) return {};
  click(buttons[0]);
  std::vector<std::string> outputs;
  EXPECT_TRUE(pump_until([&] { return !(outputs = names_with(folder, output_prefix)).empty(); }));
  return outputs;
}

TEST(ProgramArgumentsOnWindows, FilesGivenToTheProgramOpenTheirFlow) {
  temp_folder place;
  install_supplied_conf(place.path());
  temp_folder scratch;
  // Japanese names with spaces, in the system's own form, as Explorer
  // gives them.
  const std::string folder = scratch.file("受け取り 資料");
  ASSERT_TRUE(make_folder(folder));
  const std::string memo = folder + "/会議 メモ.txt";
  write_file(memo, "memo");
  auto native = [](const std::string& path) {
    return utf8_text(native_path(path).make_preferred());
  };

  const std::vector<std::string> an = run_from_arguments(place.path(), {"--encrypt", native(memo)},
                                                         L"暗号化", folder, "an_会議 メモ_");
  ASSERT_EQ(an.size(), 1u);
  const std::vector<std::string> fu =
      run_from_arguments(place.path(), {"--decrypt", native(folder + "/" + an[0])}, L"復号化",
                         folder, "fu_会議 メモ_");
  ASSERT_EQ(fu.size(), 1u);
  EXPECT_EQ(read_file(folder + "/" + fu[0]), "memo");
}

}  // namespace
}  // namespace tessaly::testing
