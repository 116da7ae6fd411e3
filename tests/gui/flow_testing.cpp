/*
 * Fakes the file chooser, reads Tk windows back as lines of text and holds background workers at a
 * gate, so that tests can drive flows and check what they display. The fake chooser and the
 * topmost counts keep their state in Tcl globals of the one interpreter, which outlive a single
 * test. shown() writes the same line format that label_line() and button_line() build, so the
 * three must change together. The gate instead shares a mutex-guarded state with the hook that
 * workers run, since it is reached from more than one thread.
 */
#include "tests/gui/flow_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "documents/native_paths.h"
#include "documents/thread_annotations.h"
#include "flows/background_run.h"
#include "gui/flow_entries.h"
#include "gui/tcl_layer.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace fs = std::filesystem;

std::vector<std::string> scratch_folder::names_with(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& name : names()) {
    // compare() clips the range to the name's length, so a name shorter than the prefix is merely
    // unequal; an empty prefix matches every name.
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
  }
  return out;
}

std::string scratch_folder::read(const std::string& name) const { return read_bytes(file(name)); }

// The old folder is read in the initializer, before the body changes it; the destructor goes back
// there, so nested scopes unwind in reverse order.
working_directory::working_directory(const std::string& folder)
    : previous_(utf8_text(fs::current_path())) {
  fs::current_path(native_path(folder));
}
working_directory::~working_directory() { fs::current_path(native_path(previous_)); }

// Wraps Tk's wm command once, counting "wm attributes W -topmost 1" per window.
void watch_topmost_requests() {
  static bool installed = false;
  // A second rename would fail because ::tessaly_tk_wm exists by then, and the set below would
  // wipe the counts.
  if (installed) return;
  installed = true;
  eval("set ::topmost_requests {}");
  // Only the four-word form with a true value counts: a query has three words, and "-topmost 0"
  // fails the last test. The uplevel runs Tk's own command in the caller's scope and passes its
  // result back.
  eval(R"(rename ::wm ::tessaly_tk_wm
          proc ::wm {args} {
            if {[llength $args] == 4 && [lindex $args 0] eq "attributes"
                && [lindex $args 2] eq "-topmost" && [lindex $args 3]} {
              dict incr ::topmost_requests [lindex $args 1]
            }
            uplevel 1 [list ::tessaly_tk_wm {*}$args]
          })");
}

void choose(const std::vector<std::string>& paths) {
  // Counting has to start before the flow opens its window, or the window's first request would be
  // missed.
  watch_topmost_requests();
  std::vector<tcl::obj> items(paths.begin(), paths.end());
  // The paths travel as a list value, not as script text, so spaces, brackets and dollar signs in
  // them stay data.
  tcl::run(gui_interp(), {"set", "::fake_chosen", tcl::list(items)});
  eval(R"(proc ::tk_getOpenFile {args} {
            set ::fake_chooser_args $args
            if {[dict exists $args -multiple] && [dict get $args -multiple]} {
              return $::fake_chosen
            }
            return [lindex $::fake_chosen 0]
          })");
}

std::vector<std::string> coming_names(const std::string& prefix, const std::string& stem,
                                      const std::string& suffix, int seconds) {
  std::vector<std::string> out;
  std::time_t now = std::time(nullptr);
  // Both ends are included: with `seconds` 2 at 14:07:09 the stamps end in 14-07-09, 14-07-10 and
  // 14-07-11.
  for (int i = 0; i <= seconds; ++i) {
    std::time_t t = now + i;
    char stamp[32];
    // std::localtime's shared result is safe here: only the test thread
    // calls it.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&t));
    out.push_back(prefix + stem + "_" + stamp + suffix);
  }
  return out;
}

// Reading an unset variable is a Tcl error, so this fails the test when the fake has not been
// called yet.
std::string chooser_arguments() { return eval("set ::fake_chooser_args"); }

std::vector<std::string> status_windows() {
  std::vector<std::string> out;
  tcl::obj children = tcl::call_obj(gui_interp(), {"winfo", "children", "."});
  for (const std::string& w : tcl::list_elements(gui_interp(), children)) {
    if (w.rfind(".status", 0) == 0) out.push_back(w);
  }
  // The number starts at index 7, after ".status". Comparing as numbers puts .status9 before
  // .status10, which a comparison as text would reverse.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str() + 7) < std::atoi(b.c_str() + 7);
  });
  return out;
}

std::string newest_status_window() {
  std::vector<std::string> all = status_windows();
  return all.empty() ? std::string() : all.back();
}

namespace {

std::string get(std::initializer_list<tcl::obj> words) {
  return tcl::call(gui_interp(), words).text;
}

// The options of a fresh widget of the same class: what "default" means.
std::string default_option(const std::string& kind, const std::string& option) {
  // The counter gives each probe its own path. The probe is never packed, so shown() does not list
  // it.
  static int n = 0;
  std::string probe = ".default_probe" + std::to_string(++n);
  tcl::run(gui_interp(), {kind, probe});
  std::string value = get({probe, "cget", option});
  tcl::run(gui_interp(), {"destroy", probe});
  return value;
}

// A value set explicitly to the default also becomes "-"; the two cases can't be told apart in the
// output.
std::string or_dash(const std::string& value, const std::string& fallback) {
  return value == fallback ? "-" : value;
}

}  // namespace

std::vector<std::string> read_error_lines() {
  return {label_line("実行中...", 15), label_line("ファイル読み込みError")};
}

std::vector<std::string> shown(const std::string& window) {
  std::vector<std::string> out;
  tcl::obj slaves = tcl::call_obj(gui_interp(), {"pack", "slaves", window});
  for (const std::string& w : tcl::list_elements(gui_interp(), slaves)) {
    std::string kind = get({"winfo", "class", w});
    std::string side = get({"dict", "get", tcl::obj(get({"pack", "info", w})), "-side"});
    std::string text = get({w, "cget", "-text"});
    // Buttons and labels can differ in their default background, so each is compared with a probe
    // of its own kind.
    std::string bg = or_dash(get({w, "cget", "-background"}),
                             default_option(kind == "Button" ? "button" : "label", "-background"));
    if (kind == "Button") {
      std::string info = get({"pack", "info", w});
      std::string width = get({w, "cget", "-width"});
      std::string padding = get({"dict", "get", tcl::obj(info), "-padx"}) + " " +
                            get({"dict", "get", tcl::obj(info), "-pady"}) + " " +
                            get({"dict", "get", tcl::obj(info), "-fill"});
      out.push_back(side + " button | " + text + " | " + (width == "0" ? "natural" : width) +
                    " | " + bg + " | " + padding);
      continue;
    }
    std::string font = get({w, "cget", "-font"});
    // A size in pixels (negative) as given: Tk tells the actual size in points.
    const std::string given = get({"lindex", font, 1});
    // The default is tested first. Otherwise a font given as "Helvetica -20" yields "-20" as it
    // stands, and one without a negative size is resolved by Tk.
    std::string size = font == default_option("label", "-font") ? "-"
                       : given.rfind('-', 0) == 0               ? given
                                                  : get({"font", "actual", font, "-size"});
    std::string fg =
        or_dash(get({w, "cget", "-foreground"}), default_option("label", "-foreground"));
    out.push_back(side + " | " + text + " | " + size + " | " + fg + " | " + bg);
  }
  return out;
}

std::string label_line(const std::string& text, int size, const std::string& fg,
                       const std::string& bg, const std::string& side) {
  return side + " | " + text + " | " + (size == 0 ? "-" : std::to_string(size)) + " | " + fg +
         " | " + bg;
}

// Side, background and padding are fixed here, so a button packed otherwise won't match. Text "OK"
// with width 0 gives "bottom button | OK | natural | white | 10 10 x".
std::string button_line(const std::string& text, int width) {
  return "bottom button | " + text + " | " + (width == 0 ? "natural" : std::to_string(width)) +
         " | white | 10 10 x";
}

std::string error_heading_line() { return label_line("Error", 20, "red", "yellow"); }

int topmost_requests(const std::string& window) {
  // Makes sure that the variable exists before it is read. If this call is what starts the
  // counting, earlier requests are not included.
  watch_topmost_requests();
  tcl::result r =
      tcl::call(gui_interp(), {"dict", "get", tcl::obj(eval("set ::topmost_requests")), window});
  // dict get fails for a window with no entry, which means no request was counted.
  return r.ok() ? std::stoi(r.text) : 0;
}

bool is_topmost(const std::string& window) {
  return get({"wm", "attributes", window, "-topmost"}) == "1";
}

std::string window_title(const std::string& window) { return get({"wm", "title", window}); }

void press(const std::string& window, const std::string& element) {
  tcl::result r = tcl::call(gui_interp(), {window + "." + element, "invoke"});
  EXPECT_TRUE(r.ok()) << r.text;
}

struct worker_gate::state {
  tessaly::mutex mutex;
  // The _any variant can wait on tessaly::mutex itself; std::condition_variable accepts only a
  // std::unique_lock<std::mutex>.
  std::condition_variable_any opened;
  bool open GUARDED_BY(mutex) = false;
  std::vector<std::string> arrived GUARDED_BY(mutex);
};

worker_gate::worker_gate() : state_(std::make_shared<state>()) {
  // The hook holds a share of the state instead of `this`, so the state lives as long as the hook
  // does, even past the gate.
  std::shared_ptr<state> s = state_;
  set_before_file_hook([s](const std::string& path) {
    const mutex_lock lock(s->mutex);
    // Recorded before the wait, so that wait_for_arrivals() can count files that are still held.
    s->arrived.push_back(path);
    // The wait lets go of the mutex and holds it again before it returns.
    while (!s->open) s->opened.wait(s->mutex);
  });
}

worker_gate::~worker_gate() {
  // Removing the hook would not wake workers already waiting inside it, so they are released
  // first.
  open();
  set_before_file_hook(nullptr);
}

bool worker_gate::wait_for_arrivals(std::size_t count) {
  // The count covers all arrivals since the gate was made, not just those held now. Returns false
  // if pump_until's default timeout passes first.
  return pump_until([&] { return arrived().size() >= count; });
}

void worker_gate::open() {
  const mutex_lock lock(state_->mutex);
  // Never set back to false, so later files are still recorded but pass without waiting.
  state_->open = true;
  state_->opened.notify_all();
}

std::vector<std::string> worker_gate::arrived() {
  const mutex_lock lock(state_->mutex);
  return state_->arrived;
}

void finish_runs() {
  // Workers held by a closed gate can't finish, so open it before calling this. The pump comes
  // second, to show what they queued up to their end.
  wait_for_running_flows();
  pump();
}

}  // namespace tessaly::testing
