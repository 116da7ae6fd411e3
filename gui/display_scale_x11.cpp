#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <tk.h>

#include <string_view>

#include "gui/display_scale.h"
#include "gui/tcl_layer.h"

namespace tessaly {

// The Xft.dpi resource as Xft itself looks it up (XGetDefault(display,
// "Xft", "dpi")), from the resources that the desktop loaded into the
// server when Tk opened the display.
std::optional<double> desktop_dpi(Tcl_Interp* interp) {
  if (tcl::call(interp, {"tk", "windowingsystem"}).text != "x11") return std::nullopt;
  Tk_Window main = Tk_MainWindow(interp);
  if (main == nullptr) return std::nullopt;
  const char* resources = XResourceManagerString(Tk_Display(main));
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  std::optional<double> dpi;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    std::string_view text(value.addr, value.size);
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    dpi = parse_dpi(text);
  }
  XrmDestroyDatabase(database);
  return dpi;
}

frame_extents window_frame() { return {}; }

}  // namespace tessaly
