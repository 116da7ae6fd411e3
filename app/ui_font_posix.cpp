#include <dlfcn.h>

#include <array>

#include "app/tcl_layer.h"
#include "app/ui_font.h"

namespace tessaly {
namespace {

// Japanese fonts whose line height and widths give the main window's
// layout: at 96 dpi the encryption panel is 280 x 354 pixels and the
// decryption panel 179 pixels high.
constexpr std::array<const char*, 1> fitting_families{"IPAGothic"};

constexpr std::array<const char*, 9> named_default_fonts{
    "TkDefaultFont", "TkTextFont",         "TkFixedFont", "TkMenuFont",    "TkHeadingFont",
    "TkCaptionFont", "TkSmallCaptionFont", "TkIconFont",  "TkTooltipFont"};

bool installed(Tcl_Interp* interp, const std::string& family) {
  tcl::result r = tcl::call(interp, {"font", "actual", tcl::list({family, 10}), "-family"});
  return r.ok() && r.text == family;
}

// Tk's Xft font system matches every font through fontconfig; a rule there
// turns an empty family into `family` before matching. fontconfig is
// already loaded by Tk, so its functions are looked up rather than linked.
bool map_empty_family(const std::string& family) {
  void* fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (fontconfig == nullptr) return false;
  using get_config_fn = void* (*)();
  using load_fn = int (*)(void*, const unsigned char*, int);
  auto get_config = reinterpret_cast<get_config_fn>(dlsym(fontconfig, "FcConfigGetCurrent"));
  auto load = reinterpret_cast<load_fn>(dlsym(fontconfig, "FcConfigParseAndLoadFromMemory"));
  bool done = false;
  if (get_config != nullptr && load != nullptr) {
    const std::string rule =
        "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
        "<match target=\"pattern\"><test name=\"family\" compare=\"eq\"><string></string></test>"
        "<edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
        family + "</string></edit></match></fontconfig>";
    done = load(get_config(), reinterpret_cast<const unsigned char*>(rule.c_str()), 0) != 0;
  }
  dlclose(fontconfig);
  return done;
}

}  // namespace

std::string resolve_empty_font_family(Tcl_Interp* interp) {
  if (tcl::call(interp, {"tk", "windowingsystem"}).text != "x11") return {};
  for (const char* family : fitting_families) {
    if (!installed(interp, family) || !map_empty_family(family)) continue;
    for (const char* name : named_default_fonts) {
      tcl::call(interp, {"font", "configure", name, "-family", family});
    }
    return family;
  }
  return {};
}

}  // namespace tessaly
