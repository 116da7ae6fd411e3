#include <fontconfig/fontconfig.h>

#include <array>
#include <string>

#include "gui/file_name_lines.h"
#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {
namespace {

// Japanese fonts whose line height and widths give the main window's
// layout: at 96 dpi the encryption panel is 280 x 354 pixels and the
// decryption panel 179 pixels high.
constexpr std::array<const char*, 1> fitting_families{"IPAGothic"};

// Asks fontconfig's list of installed fonts, without opening one (a font
// opened through Tk here would cost start-up a font that the window never
// uses).
bool installed(const std::string& family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern == nullptr) return false;
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<const char*>(nullptr));
  FcFontSet* fonts = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

// Tk's Xft font system matches every font through fontconfig; a rule there
// turns an empty family into `family` before matching.
bool map_empty_family(const std::string& family) {
  const std::string rule =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
      "<match target=\"pattern\"><test name=\"family\" compare=\"eq\"><string></string></test>"
      "<edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
      family + "</string></edit></match></fontconfig>";
  FcConfig* config = FcConfigGetCurrent();
  return config != nullptr &&
         FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.c_str()),
                                        FcFalse) != FcFalse;
}

}  // namespace

bool text_units_give_design_sizes() { return true; }

int file_name_line_size() { return 0; }

std::string resolve_empty_font_family(Tcl_Interp* interp) {
  if (tcl::call(interp, {"tk", "windowingsystem"}).text != "x11") return {};
  for (const char* family : fitting_families) {
    if (!installed(family) || !map_empty_family(family)) continue;
    use_font_family(interp, family, false);
    return family;
  }
  return {};
}

}  // namespace tessaly
