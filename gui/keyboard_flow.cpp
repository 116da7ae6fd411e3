// Keyboard-entry encryption: the input window in which the user types a
// text and a name, and `mt`, which writes the typed text and its encoded
// form into the working directory. Everything runs on the UI thread.
#include "gui/keyboard_flow.h"

#include <memory>

#include "documents/paths.h"
#include "flows/typed_text.h"
#include "gui/display_scale.h"
#include "gui/flow_entries.h"
#include "gui/panels.h"
#include "gui/status_window.h"
#include "gui/window_actions.h"

namespace tessaly {
namespace {

// The keyboard form of the run record.
struct keyboard_run {
  Tcl_Interp* interp;
  key_parameters key;
  std::string window;    // the input window
  std::string filename;  // its name entry
  std::string txt;       // its text area
};

// What the status window shows for the outcome of the typed text.
display_changes typed_text_display(const typed_text_result& result) {
  switch (result.outcome) {
    case typed_text_outcome::written:
      return panels::keyboard_success();
    case typed_text_outcome::empty_input:
      return panels::empty_input_panel();
    case typed_text_outcome::bad_name:
      return panels::bad_name_panel();
    case typed_text_outcome::limit:
      return panels::keyboard_limit_panel();
    case typed_text_outcome::write_failed:
      break;
  }
  return panels::keyboard_write_error_panel();
}

void build_input_window(Tcl_Interp* interp, const std::shared_ptr<keyboard_run>& run) {
  const std::string& w = run->window;
  const std::string frame = w + ".frame1";
  // Pixel figures are at 96 dpi and scaled by the display's factor; the
  // text-unit sizes follow the fonts by themselves.
  tcl::run(interp, {"toplevel", w});
  place_at(interp, w, {850, 500}, {220, 220});
  tcl::run(interp, {"wm", "title", w, "テキストから暗号化"});
  tcl::run(interp, {"wm", "minsize", w, scaled(500), scaled(200)});
  tcl::run(interp, {"wm", "resizable", w, 0, 1});
  tcl::run(interp, {"grid", "columnconfigure", w, 0, "-weight", 1});
  tcl::run(interp, {"grid", "rowconfigure", w, 0, "-weight", 1});

  tcl::run(interp, {"ttk::frame", frame, "-padding", scaled(10)});
  tcl::run(interp, {"grid", frame, "-row", 0, "-column", 0, "-sticky", "nsew"});
  tcl::run(interp, {"grid", "rowconfigure", frame, 1, "-weight", 1});
  tcl::run(interp, {"grid", "columnconfigure", frame, 0, "-weight", 1});

  // The entry and the button are children of the window, laid out in the
  // frame (grid -in), so that they can lie above the instruction labels,
  // which are children of the window too and overlap them.
  tcl::run(interp, {"entry", run->filename, "-width", 20});
  tcl::run(interp, {"grid", run->filename, "-in", frame, "-row", 0, "-column", 0, "-columnspan", 2,
                    "-sticky", "n"});

  std::weak_ptr<keyboard_run> weak = run;
  tcl::obj press = action_command(interp, w, [weak]() {
    if (auto r = weak.lock()) mt(r->interp, r->key, r->window, r->filename, r->txt);
  });
  const std::string button = w + ".button1";
  tcl::run(interp, {"ttk::button", button, "-text", "暗号化", "-command", press});
  tcl::run(interp, {"grid", button, "-in", frame, "-row", 0, "-column", 0, "-columnspan", 2,
                    "-sticky", "ne"});

  const std::string scroll = frame + ".scroll";
  tcl::run(interp, {"text", run->txt, "-height", 15, "-width", 70, "-font",
                    tcl::list({"Helvetica", 16}), "-yscrollcommand", tcl::list({scroll, "set"})});
  tcl::run(interp, {"grid", run->txt, "-row", 1, "-column", 0, "-sticky", "nsew"});
  tcl::run(interp, {"ttk::scrollbar", scroll, "-orient", "vertical", "-command",
                    tcl::list({run->txt, "yview"})});
  tcl::run(interp, {"grid", scroll, "-row", 1, "-column", 1, "-sticky", "ns"});

  // The instructions lie over the window itself, not the frame.
  const std::string guide1 = w + ".guide1";
  const std::string guide2 = w + ".guide2";
  tcl::run(interp,
           {"label", guide1, "-text", "①暗号化したい文章を入力↓ \u3000②任意のファイル名を入力→",
            "-font", flow_font(10)});
  tcl::run(interp, {"place", guide1, "-x", scaled(10), "-y", scaled(10), "-anchor", "nw"});
  tcl::run(interp,
           {"label", guide2, "-text", "③右のボタンをクリックし、暗号化→", "-font", flow_font(10)});
  tcl::run(interp, {"place", guide2, "-x", scaled(550), "-y", scaled(10), "-anchor", "nw"});
  // Where a label runs into the entry or the button, the label gives way:
  // what the user types and must press stays whole.
  tcl::run(interp, {"raise", run->filename});
  tcl::run(interp, {"raise", button});

  // The user can type at once.
  tcl::run(interp, {"focus", run->txt});
}

}  // namespace

void mt(Tcl_Interp* interp, const key_parameters& key, const std::string& window,
        const std::string& filename, const std::string& txt) {
  tcl::require_ui_thread();
  // The text area always ends with one line feed after the typed text; it
  // belongs to the text from here on (written, counted and encoded).
  std::string text = tcl::call(interp, {txt, "get", "1.0", "end"}).text;
  std::string name = tcl::call(interp, {filename, "get"}).text;

  // Copies of the window's words: destroying it forgets its run record.
  tcl::run(interp, {"destroy", std::string(window)});

  auto status = open_status_window(interp, panels::encryption_title);
  status->apply(panels::exit_button(panels::natural_width));
  status->apply(typed_text_display(encrypt_typed_text(working_directory(), name, text, key)));
  status->apply(panels::topmost());
}

void temain(Tcl_Interp* interp, const key_parameters& key) {
  tcl::require_ui_thread();
  auto run = std::make_shared<keyboard_run>();
  run->interp = interp;
  run->key = key;
  run->window = fresh_toplevel_path("keyboard");
  run->filename = run->window + ".filename";
  run->txt = run->window + ".frame1.txt";
  build_input_window(interp, run);
  // The record lives as long as its window.
  when_destroyed(interp, run->window, [run]() {});
}

}  // namespace tessaly
