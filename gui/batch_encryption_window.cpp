// Batch encryption's window: the choice of up to ten files, the run button
// and the result line. memain and button_a_clicked run on the UI thread;
// the run itself (flows/batch_encryption.h) on its worker.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flows/batch_encryption.h"
#include "gui/batch_selection.h"
#include "gui/file_flow_run.h"
#include "gui/flow_entries.h"
#include "gui/handed_files.h"
#include "gui/input_chooser.h"
#include "gui/panels.h"
#include "gui/status_window.h"

namespace tessaly {
namespace {

using batch_encryption::run_record;

display_changes display_of(run_ending ending) {
  return panels::run_end(
      {every_file_done(ending) ? panels::success_line() : panels::partial_error_line()});
}

void button_a_clicked(status_window& window, const std::shared_ptr<run_record>& run) {
  window.apply(
      {panels::hide(panels::button_a), panels::hide(panels::txt2), panels::running_label()});
  start_run(window, run, display_of, &batch_encryption::win_info);
}

// The files come from the chooser, or handed over (and then judged whether
// they are files at all).
void open_flow(Tcl_Interp* interp, const key_parameters& key,
               std::optional<std::vector<std::string>> handed) {
  tcl::require_ui_thread();
  std::shared_ptr<run_record> run = new_run_record<run_record>(key);
  run->file = handed ? std::move(*handed) : choose_input_files(interp, selection::multiple);
  auto window = open_status_window(interp, panels::encryption_title);
  if (!refuse_batch_selection(*window, run->file.size()) &&
      !(handed && refuse_what_is_no_file(*window, run->file))) {
    window->apply(
        {panels::tall_blank_line(panels::blank1), panels::encryption_count_line(run->file.size())});
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_a, panels::encryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_a_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace

void memain(Tcl_Interp* interp, const key_parameters& key) { open_flow(interp, key, std::nullopt); }

void memain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed) {
  open_flow(interp, key, std::move(handed));
}

}  // namespace tessaly
