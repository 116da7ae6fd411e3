#include "gui/display_scale.h"

#include <cstdlib>

#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

window_size screen_size(Tcl_Interp* interp, const std::string& window) {
  return {std::atoi(tcl::call(interp, {"winfo", "screenwidth", window}).text.c_str()),
          std::atoi(tcl::call(interp, {"winfo", "screenheight", window}).text.c_str())};
}

// A window that does not fit where it is wanted moves up and left, so that
// nothing of it (a button at its right edge) lies off the screen. Tk's
// place is that of the frame's outer corner, its size that of the contents.
void place_on_screen(Tcl_Interp* interp, const std::string& window, window_size size,
                     window_position wanted, window_size screen) {
  const frame_extents frame = window_frame();
  const window_size outer{size.width + frame.left + frame.right,
                          size.height + frame.top + frame.bottom};
  tcl::run(interp,
           {"wm", "geometry", window, geometry_text(size, on_screen(wanted, outer, screen))});
}

}  // namespace

double take_display_scale(Tcl_Interp* interp) {
  // Tk measured the screen when it started: `tk scaling` is its pixels per point.
  const double screen_dpi = std::atof(tcl::call(interp, {"tk", "scaling"}).text.c_str()) * 72;
  const double dpi = desktop_dpi(interp).value_or(screen_dpi);
  const double factor = scale_for_dpi(dpi);
  if (factor != scale_for_dpi(screen_dpi)) {
    const double pixels_per_point = factor * design_dpi / 72;
    tcl::run(interp, {"tk", "scaling", tcl::obj(Tcl_NewDoubleObj(pixels_per_point))});
  }
  set_display_scale(factor);
  return factor;
}

void place_centred(Tcl_Interp* interp, const std::string& window, window_size design) {
  place_cascaded(interp, window, design, 0);
}

void place_cascaded(Tcl_Interp* interp, const std::string& window, window_size design, int steps) {
  const window_size size = scaled(design);
  const window_size screen = screen_size(interp, window);
  const window_position middle = centred(screen.width, screen.height, size);
  const int offset = scaled(cascade_step * steps);
  place_on_screen(interp, window, size, {middle.x + offset, middle.y + offset}, screen);
}

void place_at(Tcl_Interp* interp, const std::string& window, window_size design,
              window_position design_at) {
  place_on_screen(interp, window, scaled(design), scaled(design_at), screen_size(interp, window));
}

}  // namespace tessaly
