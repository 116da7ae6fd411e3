#include <dlfcn.h>

#include <array>

#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {
namespace {

// Japanese fonts whose line height and widths give the main window's
// layout: at 96 dpi the encryption panel is 280 x 354 pixels and the
// decryption panel 179 pixels high.
constexpr std::array<const char*, 1> fitting_families{"IPAGothic"};

// The few fontconfig functions used here. fontconfig is already loaded by
// Tk's Xft font system, so they are looked up rather than linked.
struct fontconfig {
  struct font_set {  // FcFontSet
    int nfont;
    int sfont;
    void** fonts;
  };
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  template <typename F>
  F get(const char* name) const {
    return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  }
  void* (*get_config)() = get<void* (*)()>("FcConfigGetCurrent");
  int (*parse_and_load)(void*, const unsigned char*, int) =
      get<int (*)(void*, const unsigned char*, int)>("FcConfigParseAndLoadFromMemory");
  void* (*name_parse)(const unsigned char*) = get<void* (*)(const unsigned char*)>("FcNameParse");
  void* (*object_set_build)(const char*,
                            ...) = get<void* (*)(const char*, ...)>("FcObjectSetBuild");
  font_set* (*font_list)(void*, void*,
                         void*) = get<font_set* (*)(void*, void*, void*)>("FcFontList");
  void (*font_set_destroy)(font_set*) = get<void (*)(font_set*)>("FcFontSetDestroy");
  void (*pattern_destroy)(void*) = get<void (*)(void*)>("FcPatternDestroy");
  void (*object_set_destroy)(void*) = get<void (*)(void*)>("FcObjectSetDestroy");

  ~fontconfig() {
    if (library != nullptr) dlclose(library);
  }
  bool usable() const {
    return get_config && parse_and_load && name_parse && object_set_build && font_list &&
           font_set_destroy && pattern_destroy && object_set_destroy;
  }

  // Asks fontconfig's list of installed fonts, without opening one (a font
  // opened through Tk here would cost start-up a font that the window never
  // uses).
  bool installed(const std::string& family) const {
    void* pattern = name_parse(reinterpret_cast<const unsigned char*>(family.c_str()));
    if (pattern == nullptr) return false;
    void* objects = object_set_build("family", static_cast<const char*>(nullptr));
    font_set* fonts = objects != nullptr ? font_list(nullptr, pattern, objects) : nullptr;
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr) font_set_destroy(fonts);
    if (objects != nullptr) object_set_destroy(objects);
    pattern_destroy(pattern);
    return found;
  }

  // Tk's Xft font system matches every font through fontconfig; a rule
  // there turns an empty family into `family` before matching.
  bool map_empty_family(const std::string& family) const {
    const std::string rule =
        "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
        "<match target=\"pattern\"><test name=\"family\" compare=\"eq\"><string></string></test>"
        "<edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
        family + "</string></edit></match></fontconfig>";
    return parse_and_load(get_config(), reinterpret_cast<const unsigned char*>(rule.c_str()), 0) !=
           0;
  }
};

}  // namespace

bool text_units_give_design_sizes() { return true; }

std::string resolve_empty_font_family(Tcl_Interp* interp) {
  if (tcl::call(interp, {"tk", "windowingsystem"}).text != "x11") return {};
  const fontconfig fc;
  if (!fc.usable()) return {};
  for (const char* family : fitting_families) {
    if (!fc.installed(family) || !fc.map_empty_family(family)) continue;
    use_font_family(interp, family, false);
    return family;
  }
  return {};
}

}  // namespace tessaly
