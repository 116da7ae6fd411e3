#include <windows.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/program_file.h"
#include "app/window_geometry.h"
#include "gui/file_name_lines.h"
#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {
namespace {

// IPA Gothic has the metrics of MS Gothic, for which the layout was made.
constexpr const char* fitting_family = "IPAGothic";

// The font shipped with the program, fonts\ipag.ttf beside its bin\ folder,
// made usable by this process alone: nothing is installed for the user.
bool load_shipped_font() {
  const std::filesystem::path folder = program_file_folder();
  if (folder.empty()) return false;
  const std::filesystem::path font = folder.parent_path() / "fonts" / "ipag.ttf";
  return AddFontResourceExW(font.c_str(), FR_PRIVATE, nullptr) > 0;
}

// Whether Windows knows the family, installed or loaded, under its English
// or its Japanese name.
bool family_known(Tcl_Interp* interp) {
  const tcl::obj families = tcl::call_obj(interp, {"font", "families"});
  for (const std::string& family : tcl::list_elements(interp, families)) {
    if (family == fitting_family || family == "IPAゴシック") return true;
  }
  return false;
}

// Whether GDI draws IPA Gothic's low line at a height of `pixels`: at some
// heights (11, 16 to 20, 27 to 29 pixels...) its one-pixel line falls
// between rows and nothing dark is drawn. Drawn once into a bitmap of its own.
bool low_line_drawn(int pixels) {
  const int side = 4 * pixels;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           L"IPAGothic");
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, side, side};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  TextOutW(dc, pixels, 2 * pixels, L"__", 2);
  bool dark = false;
  for (int y = 0; y < side && !dark; ++y) {
    for (int x = 0; x < side && !dark; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      dark = c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    }
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return dark;
}

}  // namespace

bool text_units_give_design_sizes() { return false; }

// The designed 10 points at the display's density, or the nearest height in
// pixels (a negative size for Tk) at which the low line is drawn. Taken
// once: the density is the one of start-up.
int file_name_line_size() {
  static const int size = [] {
    const int designed = static_cast<int>(std::lround(10.0 * design_dpi * display_scale() / 72));
    for (int step = 0; step <= 4; ++step) {
      for (int pixels : {designed + step, designed - step}) {
        if (pixels > 0 && low_line_drawn(pixels)) return -pixels;
      }
    }
    return 10;
  }();
  return size;
}

std::string resolve_empty_font_family(Tcl_Interp* interp) {
  load_shipped_font();
  if (!family_known(interp)) return {};
  // GDI has no rule for an empty family: every font names the family.
  use_font_family(interp, fitting_family, true);
  return fitting_family;
}

}  // namespace tessaly
