// A file name's low lines are drawn on Windows: at the size of the lines
// that show file names, a label of underscores has dark pixels. The suite
// runs it at 96 dpi and, as gui_layout_<dpi>dpi, at 120, 144 and 192 dpi,
// where 10 pt leaves them out.
// clang-format off
#include <windows.h>
#include <gtest/gtest.h>
// clang-format on

#include <cstdint>
#include <string>
#include <vector>

#include "gui/file_name_lines.h"
#include "gui/panels.h"
#include "gui/status_window.h"
#include "gui/ui_font.h"
#include "tests/gui/gui_harness.h"

namespace tessaly {
namespace {

using testing::eval;

// Pixels of the label's window darker than mid-grey: the drawn glyphs.
int dark_pixels(const std::string& label) {
  const auto window = reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::stoull(eval("winfo id " + label), nullptr, 16)));
  RECT area{};
  GetClientRect(window, &area);
  HDC dc = GetDC(window);
  int dark = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) {
        ++dark;
      }
    }
  }
  ReleaseDC(window, dc);
  return dark;
}

// A status window's file-name line for a stem of underscores has more dark
// pixels than the same line for an empty stem.
TEST(FileNameLines, TheLowLinesOfAFileNameAreDrawn) {
  testing::reset_gui();
  auto window = open_status_window(testing::gui_interp(), "復号化");
  window->apply({panels::file_name_line("________"), panels::file_name_line("")});
  eval("update");
  testing::pump_until([] { return false; }, std::chrono::milliseconds(300));
  const std::vector<std::string> lines =
      tcl::list_elements(testing::gui_interp(), tcl::obj(eval("pack slaves " + window->path())));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_GT(dark_pixels(lines[0]), dark_pixels(lines[1])) << "size " << file_name_line_size();
  // The fault that the size works around, on this system's text drawing.
  tcl::run(testing::gui_interp(), {"label", ".low10", "-text", "________", "-font",
                                   program_font(10), "-background", "white"});
  eval("pack .low10; wm deiconify .; update");
  testing::pump_until([] { return false; }, std::chrono::milliseconds(300));
  RecordProperty("dark pixels at 10 pt", dark_pixels(".low10"));
  eval("wm withdraw .");
}

}  // namespace
}  // namespace tessaly
