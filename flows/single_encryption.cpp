// Single-file encryption with error details: one chosen file, its outputs
// named with the time of the choice, and a display of its own for each way
// in which it can fail. emain and button_a_clicked run on the UI thread,
// win_info and _18e on the run's worker.
#include <memory>

#include "documents/paths.h"
#include "flows/background_run.h"
#include "flows/input_chooser.h"
#include "flows/file_routines.h"
#include "flows/flow_entries.h"
#include "flows/flow_run.h"
#include "flows/panels.h"
#include "flows/status_window.h"

namespace tessaly {
namespace {

const std::vector<std::string> every_element{panels::txt1,   panels::txt2,   panels::txt3,
                                             panels::blank1, panels::blank2, panels::button_a};

// Encrypts the run's one file; gives whether a result is to be shown (not
// after a display that ends the run).
bool _18e(flow_run& run) {
  static const encoding_list encodings{text_encoding::utf8, text_encoding::shift_jis,
                                       text_encoding::cp932};
  run.ppp = 0;
  run.flag = 0;
  const std::string& path = run.file.front();
  switch (encrypt_file(path, run.key, encodings, run.dt_now).outcome) {
    case file_outcome::written:
      run.ppp = 1;
      return true;
    case file_outcome::limit:
      run.flag = 1;
      run.ppp = 1;
      return true;
    case file_outcome::unreadable:
      post_to_ui(*run.window, kind_of_suffix(run.ftype) == document_kind::word
                                  ? panels::word_read_error_display()
                                  : panels::encoding_error_display());
      return false;
    case file_outcome::unsupported_kind:
      post_to_ui(*run.window, panels::run_error_panel(every_element, panels::unsupported_text));
      return false;
    case file_outcome::not_an_file:
    case file_outcome::undecodable:
    case file_outcome::write_failed:
    case file_outcome::out_of_memory:  // nothing kept, as after a failed write
      break;
  }
  post_to_ui(*run.window, panels::run_error_panel(every_element, panels::write_error_text));
  return false;
}

void win_info(flow_run& run) {
  before_file(run.file.front());
  if (!_18e(run)) return;
  post_to_ui(*run.window, panels::run_end(run.flag == 1 ? panels::limit_panel()
                                                        : display_changes{panels::success_line()}));
}

void button_a_clicked(status_window& window, const std::shared_ptr<flow_run>& run) {
  if (run->started) return;  // a window encrypts its file at most once
  run->started = true;
  window.apply({panels::hide(panels::button_a), panels::running_label()});
  start_worker([run]() { win_info(*run); });
}

}  // namespace

void emain(Tcl_Interp* interp, const std::string& tt) {
  tcl::require_ui_thread();
  std::shared_ptr<flow_run> run = new_flow_run(tt);
  if (!run) return;
  run->file = choose_input_files(interp, selection::single);
  // The outputs carry the time of the choice, however long the user waits.
  run->dt_now = run_timestamp();
  path_parts parts = split_input_path(run->file.empty() ? std::string() : run->file.front());
  run->pp = parts.folder;
  run->m = parts.stem;
  run->ftype = parts.suffix;
  auto window = open_status_window(interp, panels::encryption_title);
  run->window = window->mailbox();
  if (run->m.empty() || run->file.empty()) {
    window->apply(panels::cancelled_panel());
  } else if (kind_of_suffix(run->ftype) == document_kind::none) {
    window->apply(panels::unsupported_file_panel());
  } else {
    window->apply({panels::blank_line(panels::blank1), panels::file_name_line(run->m),
                   panels::type_line(run->ftype), panels::blank_line(panels::blank2)});
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_a, panels::encryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_a_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace tessaly
