#include "gui/file_drop.h"

#include <array>

#include "gui/main_window.h"
#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

constexpr std::array<drop_target, 5> targets{{
    {".s1", file_flow::batch_encryption},
    {".btn3", file_flow::batch_encryption},
    {".btn2", file_flow::single_encryption},
    {".s2", file_flow::batch_decryption},
    {".btn5", file_flow::batch_decryption},
}};

// The panels' own colours and the darker ones they take while a drag is over
// them: a relief around a panel would change its size.
struct panel_look {
  const char* widget;
  const char* own;
  const char* drag_over;
};
constexpr std::array<panel_look, 2> panel_looks{{
    {".s1", encryption_panel_background, "#c4c4ee"},
    {".s2", decryption_panel_background, "#f5c97a"},
}};

}  // namespace

std::span<const drop_target> drop_targets() { return targets; }

std::optional<file_flow> drop_flow_of(std::string_view widget) {
  for (const drop_target& t : targets) {
    if (widget == t.widget) return t.flow;
  }
  return std::nullopt;
}

void show_drop_over(Tcl_Interp* interp, std::string_view widget, bool over) {
  if (!drop_flow_of(widget)) return;
  for (const panel_look& panel : panel_looks) {
    if (widget == panel.widget) {
      tcl::run(interp, {widget, "configure", "-background", over ? panel.drag_over : panel.own});
      return;
    }
  }
  tcl::run(interp, {widget, "configure", "-relief", over ? "sunken" : "raised"});
}

}  // namespace tessaly
