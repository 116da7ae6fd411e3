#include "gui/display_scale.h"

#include <cstdlib>

#include "gui/tcl_layer.h"

namespace tessaly {

double take_display_scale(Tcl_Interp* interp) {
  // Tk measured the screen when it started: `tk scaling` is its pixels per point.
  const double screen_dpi = std::atof(tcl::call(interp, {"tk", "scaling"}).text.c_str()) * 72;
  const double dpi = desktop_dpi(interp).value_or(screen_dpi);
  const double factor = scale_for_dpi(dpi);
  if (factor != scale_for_dpi(screen_dpi)) {
    const double pixels_per_point = factor * design_dpi / 72;
    tcl::call(interp, {"tk", "scaling", tcl::obj(Tcl_NewDoubleObj(pixels_per_point))});
  }
  set_display_scale(factor);
  return factor;
}

void place_centred(Tcl_Interp* interp, const std::string& window, window_size design) {
  const window_size size = scaled(design);
  const int screen_width =
      std::atoi(tcl::call(interp, {"winfo", "screenwidth", window}).text.c_str());
  const int screen_height =
      std::atoi(tcl::call(interp, {"winfo", "screenheight", window}).text.c_str());
  tcl::call(interp, {"wm", "geometry", window,
                     geometry_text(size, centred(screen_width, screen_height, size))});
}

void place_at(Tcl_Interp* interp, const std::string& window, window_size design,
              window_position design_at) {
  tcl::call(interp, {"wm", "geometry", window, geometry_text(scaled(design), scaled(design_at))});
}

}  // namespace tessaly
