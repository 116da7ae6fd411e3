// The pixel figures of the program's windows. They are drawn for 96 dpi;
// on a denser display every one of them is multiplied by the one scale
// factor of the program and rounded, so that the windows keep the designed
// look while Tk draws fonts (in points) and text-unit sizes larger. Pure
// arithmetic without Tk; the factor is set once at start-up on the UI
// thread, before any window is built, and only read afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// The density that the pixel figures are drawn for.
inline constexpr int design_dpi = 96;

struct window_position {
  int x = 0;
  int y = 0;
};

struct window_size {
  int width = 0;
  int height = 0;
};

// Where a window of `size` lies centred on a screen: screen half minus
// window half, the halves exact and each result truncated toward zero (a
// 999-pixel screen gives x 149 for 700 pixels; a screen narrower than the
// window gives a negative x).
window_position centred(int screen_width, int screen_height, window_size size);

// Where a window of `size` wanted at `wanted` lies wholly on a screen of
// `screen` pixels: the wanted place where the window fits, else moved up
// and left as far as needed. A window larger than the screen (or wanted
// left of or above it) starts at the screen's edge, so that its top left,
// with the title bar, stays on the screen.
window_position on_screen(window_position wanted, window_size size, window_size screen);

// Tk's geometry text "WxH+X+Y" (a negative place gives "+-50").
std::string geometry_text(window_size size, window_position at);

// The factor for a density: the density rounded to whole dots per inch,
// over 96. 96 dpi (and a screen that measures 95.9) gives exactly 1.
double scale_for_dpi(double dpi);

// A density as a desktop writes it ("144", "120.0"): nullopt for anything
// that is not a number of dots per inch from 24 to 960.
std::optional<double> parse_dpi(std::string_view text);

// The program's factor: 1 until start-up sets it.
void set_display_scale(double factor);
double display_scale();

// A 96-dpi pixel figure at the program's factor, rounded to the nearest
// pixel (halves away from zero).
int scaled(int design_pixels);
window_size scaled(window_size design);
window_position scaled(window_position design);

}  // namespace tessaly
