// Where widgets lie, as rectangles in their window's pixels, read back from
// Tk. Test code only; UI thread.
#pragma once

#include <string>

#include "tests/gui/gui_harness.h"

namespace tessaly::testing {

struct box {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

inline bool overlap(const box& a, const box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool inside(const box& in, const box& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right &&
         in.bottom <= out.bottom;
}

// A widget placed with the placer: its place, and the size that the placer
// gives it or else the size that it asks for.
inline box placed_box(const std::string& path) {
  const std::string info = "[place info " + path + "]";
  const int x = std::stoi(eval("dict get " + info + " -x"));
  const int y = std::stoi(eval("dict get " + info + " -y"));
  const std::string width = eval("dict get " + info + " -width");
  const std::string height = eval("dict get " + info + " -height");
  return {x, y, x + std::stoi(width.empty() ? eval("winfo reqwidth " + path) : width),
          y + std::stoi(height.empty() ? eval("winfo reqheight " + path) : height)};
}

// A child laid out by a geometry manager, once the window is drawn.
inline box laid_out_box(const std::string& path) {
  const int x = std::stoi(eval("winfo x " + path)), y = std::stoi(eval("winfo y " + path));
  return {x, y, x + std::stoi(eval("winfo width " + path)),
          y + std::stoi(eval("winfo height " + path))};
}

}  // namespace tessaly::testing
