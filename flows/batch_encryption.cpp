// Batch encryption: up to ten chosen files encrypted in one run, each beside
// its input with its "ge_" copy; files that fail are skipped and the run ends
// with "正常終了" or "一部エラー". memain and button_a_clicked run on the UI
// thread, win_info and _18e on the run's worker.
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

// Encrypts one file; any failure sets ppp. A file of no document kind is
// refused: writing only its copy would report a failure as success.
void _18e(flow_run& run, const std::string& path) {
  static const encoding_list encodings{text_encoding::cp932, text_encoding::shift_jis,
                                       text_encoding::utf8};
  if (kind_of_suffix(run.ftype) == document_kind::none) {
    run.ppp = 1;
    return;
  }
  // Out of memory too is a failure of this file only; the run goes on.
  if (encrypt_file(path, run.key, encodings, run.dt_now).outcome != file_outcome::written) {
    run.ppp = 1;
  }
}

void win_info(flow_run& run) {
  run.ppp = 0;
  for (const std::string& path : run.file) {
    before_file(path);
    run.dt_now = run_timestamp();
    path_parts parts = split_input_path(path);
    run.pp = parts.folder;
    run.m = parts.stem;
    run.ftype = parts.suffix;
    _18e(run, path);
  }
  post_to_ui(*run.window, panels::run_end({run.ppp == 0 ? panels::success_line()
                                                        : panels::partial_error_line()}));
}

void button_a_clicked(status_window& window, const std::shared_ptr<flow_run>& run) {
  if (run->started) return;  // a window runs at most once
  run->started = true;
  window.apply({panels::hide(panels::button_a), panels::hide(panels::txt2),
                panels::running_label()});
  start_worker([run]() { win_info(*run); });
}

}  // namespace

void memain(Tcl_Interp* interp, const std::string& tt) {
  tcl::require_ui_thread();
  std::shared_ptr<flow_run> run = new_flow_run(tt);
  if (!run) return;
  run->file = choose_input_files(interp, selection::multiple);
  auto window = open_status_window(interp, panels::encryption_title);
  run->window = window->mailbox();
  if (!refuse_batch_selection(*window, run->file.size())) {
    window->apply({panels::tall_blank_line(panels::blank1),
                   panels::encryption_count_line(run->file.size())});
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_a, panels::encryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_a_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace tessaly
