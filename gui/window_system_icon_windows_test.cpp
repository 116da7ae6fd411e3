// The icon that Windows shows in the title bars and the task bar: the one of
// conf/favicon.ico, not Tk's, for every toplevel that maps after it is set.
// windows.h before Tk's Windows declarations, which use its types;
// GoogleTest before tk.h, whose X11 names (Bool) clash with it.
// clang-format off
#include <windows.h>
#include <gtest/gtest.h>
#include <tk.h>
#include <tkPlatDecls.h>
// clang-format on

#include <cstdint>
#include <string>

#include "gui/window_system_icon.h"
#include "tests/gui/gui_harness.h"

namespace tessaly {
namespace {

using testing::eval;
using testing::gui_interp;

TEST(WindowSystemIcon, ToplevelsTakeTheProgramsIconNotTks) {
  testing::reset_gui();
  ASSERT_TRUE(set_window_system_icon(gui_interp(), TESSALY_SOURCE_DIR "/conf/favicon.ico"));
  const HICON tk_icon = LoadIconW(Tk_GetHINSTANCE(), L"tk");
  ASSERT_NE(tk_icon, nullptr);

  // The window class that every toplevel's frame belongs to.
  WNDCLASSEXW toplevel_class{};
  toplevel_class.cbSize = sizeof toplevel_class;
  ASSERT_TRUE(GetClassInfoExW(Tk_GetHINSTANCE(), L"TkTopLevel", &toplevel_class));
  EXPECT_NE(toplevel_class.hIcon, nullptr);
  EXPECT_NE(toplevel_class.hIcon, tk_icon);

  eval("toplevel .probe; update");
  ASSERT_TRUE(testing::pump_until([] { return eval("winfo ismapped .probe") == "1"; }));
  const auto frame = reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::stoull(eval("wm frame .probe"), nullptr, 16)));
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(frame, GCLP_HICON));
  EXPECT_EQ(icon, toplevel_class.hIcon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof colour, &colour));
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  EXPECT_FALSE(set_window_system_icon(gui_interp(), TESSALY_SOURCE_DIR "/conf/sreadme.txt"))
      << "not an icon file";
  eval("destroy .probe");
}

}  // namespace
}  // namespace tessaly
