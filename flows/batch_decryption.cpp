// Batch decryption: up to ten encrypted ("an_") files turned back into "fu_"
// files in one run. Files whose names show no an file are skipped; a file
// that cannot be read or written stops the run with an error panel.
// mdmain and button_f_clicked run on the UI thread, win_info, _18d and
// ferror on the run's worker.
#include <memory>

#include "documents/paths.h"
#include "flows/background_run.h"
#include "flows/batch_selection.h"
#include "flows/input_chooser.h"
#include "flows/file_routines.h"
#include "flows/flow_entries.h"
#include "flows/flow_run.h"
#include "flows/panels.h"
#include "flows/status_window.h"

namespace tessaly {
namespace {

// An an file by its name: a source stem in its stem, and a suffix of one of
// the three kinds (an an file always has one).
bool names_an_file(const path_parts& parts) {
  return source_stem(parts.stem).has_value() && kind_of_suffix(parts.suffix) != document_kind::none;
}

// Every element of the window gives way to the error panel, which ends the run.
void ferror(flow_run& run, const char* message) {
  post_to_ui(*run.window, panels::run_error_panel({panels::txt1, panels::txt2, panels::txt3,
                                                   panels::blank1, panels::button_f},
                                                  message));
}

// Decrypts one file; gives whether the run goes on.
bool _18d(flow_run& run, const std::string& path) {
  switch (decrypt_file(path, run.key, run.dt_now).outcome) {
    case file_outcome::written:
      return true;
    case file_outcome::undecodable:
      run.undecodable = true;
      return true;
    case file_outcome::not_an_file:
    case file_outcome::unsupported_kind:
      run.ppp = 1;
      return true;
    case file_outcome::write_failed:
      ferror(run, panels::write_error_text);
      return false;
    case file_outcome::unreadable:
    case file_outcome::limit:
    case file_outcome::out_of_memory:  // the file could not be taken in
      break;
  }
  ferror(run, panels::read_error_text);
  return false;
}

void win_info(flow_run& run) {
  run.ppp = 0;
  for (const std::string& path : run.file) {
    before_file(path);
    run.dt_now = run_timestamp();
    path_parts parts = split_input_path(path);
    run.pp = parts.folder;
    run.m2 = parts.stem;
    run.ftype = parts.suffix;
    if (!names_an_file(parts)) {
      run.ppp = 1;
      continue;
    }
    run.m = *source_stem(parts.stem);
    if (!_18d(run, path)) return;
  }
  display_change result = run.ppp == 1      ? panels::skipped_files_line()
                          : run.undecodable ? panels::undecodable_units_line()
                                            : panels::success_line();
  post_to_ui(*run.window, panels::run_end({result}));
}

void button_f_clicked(status_window& window, const std::shared_ptr<flow_run>& run) {
  if (run->started) return;  // a window runs at most once
  run->started = true;
  window.apply({panels::hide(panels::button_f), panels::hide(panels::txt2),
                panels::hide(panels::txt3), panels::running_label()});
  start_worker([run]() { win_info(*run); });
}

}  // namespace

void mdmain(Tcl_Interp* interp, const std::string& tt) {
  tcl::require_ui_thread();
  std::shared_ptr<flow_run> run = new_flow_run(tt);
  if (!run) return;
  run->file = choose_input_files(interp, selection::multiple);
  auto window = open_status_window(interp, panels::decryption_title);
  run->window = window->mailbox();
  bool refused = refuse_batch_selection(*window, run->file.size());
  if (!refused && run->file.size() == 1) {
    path_parts parts = split_input_path(run->file.front());
    if (names_an_file(parts)) {
      window->apply({panels::blank_line(panels::blank1), panels::file_name_line(parts.stem),
                     panels::type_line(parts.suffix)});
    } else {
      window->apply(panels::not_an_file_panel());
      refused = true;
    }
  } else if (!refused) {
    window->apply({panels::tall_blank_line(panels::blank1),
                   panels::decryption_count_line(run->file.size())});
  }
  if (!refused) {
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_f, panels::decryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_f_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace tessaly
