#include <windows.h>

#include "gui/display_scale.h"

namespace tessaly {

// The system DPI. The program's manifest marks it DPI-aware, so Windows
// reports the scaling that the user chose rather than 96.
std::optional<double> desktop_dpi(Tcl_Interp*) {
  using get_dpi_for_system = UINT(WINAPI*)();
  // GetDpiForSystem exists from Windows 10 1607; older systems give it
  // through the screen's device context.
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (auto get =
            reinterpret_cast<get_dpi_for_system>(GetProcAddress(user32, "GetDpiForSystem"))) {
      if (UINT dpi = get(); dpi > 0) return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return std::nullopt;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi <= 0) return std::nullopt;
  return dpi;
}

}  // namespace tessaly
