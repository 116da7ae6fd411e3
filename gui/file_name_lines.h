// The size of the lines that show a file name. Windows' text drawing leaves
// out IPA Gothic's low line "_" at some heights, the default 9 pt at 96 dpi
// among them, and 10 pt at 120, 144 and 192 dpi: an_報告_2024-... would
// show without its underscores. Any thread, once the display's scale has
// been taken (start-up).
//
// Implemented by gui/ui_font_x11.cpp and gui/ui_font_windows.cpp, beside the
// font they measure.
#pragma once

namespace tessaly {

// On Windows 10 points at the display's density, or the nearest height at
// which the low line is drawn (then in pixels: a negative Tk size); 0 (the
// default font) on X11, which draws it whole.
int file_name_line_size();

}  // namespace tessaly
