#include "gui/start_up.h"

#include <tk.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <variant>

#include "app/config_files.h"
#include "app/protected_key_file.h"
#include "cipher/key_parameters.h"
#include "documents/native_paths.h"
#include "flows/background_run.h"
#include "gui/default_icon.h"
#include "gui/display_scale.h"
#include "gui/file_drop.h"
#include "gui/flow_entries.h"
#include "gui/main_window.h"
#include "gui/tcl_layer.h"
#include "gui/window_system_icon.h"

namespace tessaly {
namespace {

std::optional<std::string> g_late_failure;

// The main window's title tells the mode at a glance.
constexpr const char* digit_cipher_title = "Tessaly";
constexpr const char* protected_mode_title = "Tessaly（保護モード）";

bool is_folder(const char* path) {
  std::error_code error;
  return std::filesystem::is_directory(native_path(path), error);
}

// The exit that the user confirmed: let running file flows finish their
// current work so that no output is cut off, then destroy "." (and every
// other window with it), which ends the event loop.
void end_program(Tcl_Interp* interp) {
  wait_for_running_flows();
  tcl::run(interp, {"destroy", "."});
}

// Work that waits until the main window has shown: it runs once "." is
// mapped and the loop has drawn it, so the user sees the window first.
struct after_shown {
  Tcl_Interp* interp;
  default_icon icon;
  key_parameters key;
  std::vector<handover> handovers;
};

// Drops and the program's arguments open the file flows on their files.
void take_handed_files(after_shown& work) {
  Tcl_Interp* interp = work.interp;
  const bool drops = accept_dropped_files(
      interp, [interp, key = work.key](file_flow flow, std::vector<std::string> files) {
        open_file_flow(interp, key, flow, std::move(files));
      });
  if (!drops) std::fprintf(stderr, "tessaly: files cannot be dropped on the window\n");
  for (std::size_t i = 0; i < work.handovers.size(); ++i) {
    handover& h = work.handovers[i];
    open_file_flow_in_cascade(interp, work.key, h.flow, std::move(h.files), static_cast<int>(i));
  }
}

void set_icon_when_drawn(ClientData data) {
  std::unique_ptr<after_shown> work(static_cast<after_shown*>(data));
  Tk_Window main = Tk_MainWindow(work->interp);
  if (main == nullptr) return;  // the window went before it was drawn
  XFlush(Tk_Display(main));     // the drawing goes out before the icon is made
  const default_icon_result icon = set_default_icon(work->interp, work->icon.images);
  if (icon.outcome != default_icon_outcome::set) {
    g_late_failure = describe(icon, icon_path);
    tcl::run(work->interp, {"destroy", "."});
    return;
  }
  take_handed_files(*work);
}

// The redraws that the first Expose events schedule are idle callbacks too;
// a second idle round lets them run first.
void wait_for_drawing(ClientData data) { Tcl_DoWhenIdle(set_icon_when_drawn, data); }

void on_main_window_event(ClientData data, XEvent* event) {
  if (event->type != MapNotify) return;
  auto* work = static_cast<after_shown*>(data);
  Tk_DeleteEventHandler(Tk_MainWindow(work->interp), StructureNotifyMask, on_main_window_event,
                        data);
  Tcl_DoWhenIdle(wait_for_drawing, data);
}

}  // namespace

std::optional<std::string> start_up(Tcl_Interp* interp, std::vector<handover> handovers) {
  // The flows keep no program-wide state, so they need no preparing.
  place_centred(interp, ".", main_window_size);
  tcl::run(interp, {".", "configure", "-background", "gray"});
  tcl::run(interp, {"wm", "resizable", ".", 0, 0});

  if (!is_folder(config_folder)) {
    return std::string(config_folder) +
           ": the configuration folder is missing (start the program in the folder that holds it)";
  }
  // The icon is read and checked now, so that an unusable one stops the
  // program before any window shows; Tk gets its images after the window
  // has shown (decoding them is the slowest part of start-up).
  default_icon icon = read_default_icon(icon_path);
  if (icon.result.outcome != default_icon_outcome::set) return describe(icon.result, icon_path);
  // Windows reads the file itself, before the main window first shows.
  set_window_system_icon(interp, icon_path);

  // The protected key first: a start that it stops makes no key file. One
  // that is present but unusable stops the program; it never falls back to
  // the digit cipher unnoticed.
  protected_key_file protection = read_protected_key_file(protected_key_file_path);
  if (std::string why = describe(protection.status, protected_key_file_path); !why.empty()) {
    return why;
  }

  auto key = read_key_string(key_file_path);
  if (auto* failure = std::get_if<key_file_failure>(&key)) return describe(*failure, key_file_path);
  // The key string is read into key parameters once, here. A key that
  // gives none would open a main window whose flows cannot start; the file
  // stays as it is, for the user to mend or restore.
  std::optional<key_parameters> parameters = make_key_parameters(std::get<std::string>(key));
  if (!parameters) return describe(key_file_failure::no_key, key_file_path);
  parameters->protection = std::move(protection.key);
  tcl::run(interp, {"wm", "title", ".",
                    parameters->protection ? protected_mode_title : digit_cipher_title});

  build_main_window(interp, *parameters, [interp] { end_program(interp); });
  // The handler owns the work until it runs; should "." never map, it goes
  // with the process.
  Tk_CreateEventHandler(
      Tk_MainWindow(interp), StructureNotifyMask, on_main_window_event,
      new after_shown{interp, std::move(icon), *parameters, std::move(handovers)});
  return std::nullopt;
}

std::optional<std::string> late_start_up_failure() { return g_late_failure; }

}  // namespace tessaly
