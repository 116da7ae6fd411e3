/*
 * Keeps one family name for the program's own fonts and applies a family to Tk's named ones.
 * program_font copies the stored name, so fonts made before use_font_family do not follow it.
 */
#include "gui/ui_font.h"

#include <array>
#include <string>

namespace tessaly {
namespace {

constexpr std::array<const char*, 9> named_default_fonts{
    "TkDefaultFont", "TkTextFont",         "TkFixedFont", "TkMenuFont",   "TkHeadingFont",
    "TkCaptionFont", "TkSmallCaptionFont", "TkIconFont",  "TkTooltipFont"};

// The family that program_font names; UI thread only.
std::string& named_family() {
  static std::string family;
  return family;
}

}  // namespace

// Built as a list, a family name with spaces stays one word: {IPA Gothic} 12 bold.
tcl::obj program_font(int size, bool bold) {
  return bold ? tcl::list({named_family(), size, "bold"}) : tcl::list({named_family(), size});
}

void use_font_family(Tcl_Interp* interp, const std::string& family, bool name_it) {
  for (const char* name : named_default_fonts) {
    tcl::run(interp, {"font", "configure", name, "-family", family});
  }
  if (name_it) named_family() = family;
}

}  // namespace tessaly
