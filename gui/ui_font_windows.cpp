#include <windows.h>

#include <filesystem>
#include <string>

#include "app/program_file.h"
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

}  // namespace

bool text_units_give_design_sizes() { return false; }

int file_name_line_size() { return 10; }

std::string resolve_empty_font_family(Tcl_Interp* interp) {
  load_shipped_font();
  if (!family_known(interp)) return {};
  // GDI has no rule for an empty family: every font names the family.
  use_font_family(interp, fitting_family, true);
  return fitting_family;
}

}  // namespace tessaly
