/*
 * Turns a density into one factor, held in g_factor, and applies it to lengths, sizes and places.
 * centred and on_screen ignore that factor and work in real screen pixels, so a design size has to
 * go through scaled first.
 */
#include "app/window_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tessaly {
namespace {

double g_factor = 1.0;

}  // namespace

window_position centred(int screen_width, int screen_height, window_size size) {
  // Exact halves, then truncation toward zero (not flooring: -50.5 gives -50).
  return {static_cast<int>(std::trunc(screen_width / 2.0 - size.width / 2.0)),
          static_cast<int>(std::trunc(screen_height / 2.0 - size.height / 2.0))};
}

window_position on_screen(window_position wanted, window_size size, window_size screen) {
  // The max comes last so that an oversized window starts at 0: 1280 - 1600 gives -320, then 0.
  return {std::max(0, std::min(wanted.x, screen.width - size.width)),
          std::max(0, std::min(wanted.y, screen.height - size.height))};
}

std::string geometry_text(window_size size, window_position at) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + "+" +
         std::to_string(at.x) + "+" + std::to_string(at.y);
}

double scale_for_dpi(double dpi) { return std::round(dpi) / design_dpi; }

std::optional<double> parse_dpi(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double dpi = 0;
  // from_chars reads the C form whatever the locale says.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
  // Text left over after the number refuses it: "144dpi" stops at the d.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The negated form also refuses nan, for which both comparisons are false.
  if (!(dpi >= 24 && dpi <= 960)) return std::nullopt;
  return dpi;
}

void set_display_scale(double factor) { g_factor = factor; }
double display_scale() { return g_factor; }

// 30 pixels at 1.25 are 37.5 and become 38.
int scaled(int design_pixels) { return static_cast<int>(std::lround(design_pixels * g_factor)); }
window_size scaled(window_size design) { return {scaled(design.width), scaled(design.height)}; }
window_position scaled(window_position design) { return {scaled(design.x), scaled(design.y)}; }

}  // namespace tessaly
