// Batch decryption's window: the choice of up to ten an_ files (one file is
// named and typed, or refused when it is no an file), the run button, and
// the result line or the error panel that stops the run. mdmain and
// button_f_clicked run on the UI thread; the run itself
// (flows/batch_decryption.h) on its worker.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/paths.h"
#include "flows/batch_decryption.h"
#include "gui/batch_selection.h"
#include "gui/file_flow_run.h"
#include "gui/flow_entries.h"
#include "gui/handed_files.h"
#include "gui/input_chooser.h"
#include "gui/panels.h"
#include "gui/status_window.h"

namespace tessaly {
namespace {

using batch_decryption::run_record;

// Every element of the window gives way to an error panel, which ends the run.
display_changes error_panel(const char* message) {
  return panels::run_error_panel(
      {panels::txt1, panels::txt2, panels::txt3, panels::blank1, panels::button_f}, message);
}

display_changes display_of(run_ending ending) {
  switch (ending) {
    case run_ending::read_error:
      return error_panel(panels::read_error_text);
    case run_ending::write_error:
      return error_panel(panels::write_error_text);
    case run_ending::some_files_skipped:
      return panels::run_end({panels::skipped_files_line()});
    case run_ending::undecodable_units:
      return panels::run_end({panels::undecodable_units_line()});
    case run_ending::success:
      break;
    // The endings of the other flows; this flow gives none of them.
    case run_ending::some_files_failed:
    case run_ending::limit:
    case run_ending::encoding_error:
    case run_ending::word_read_error:
    case run_ending::unsupported_kind:
      break;
  }
  return panels::run_end({panels::success_line()});
}

void button_f_clicked(status_window& window, const std::shared_ptr<run_record>& run) {
  window.apply({panels::hide(panels::button_f), panels::hide(panels::txt2),
                panels::hide(panels::txt3), panels::running_label()});
  start_run(window, run, display_of, &batch_decryption::win_info);
}

// The files come from the chooser, or handed over (and then judged whether
// they are files at all).
void open_flow(Tcl_Interp* interp, const key_parameters& key,
               std::optional<std::vector<std::string>> handed) {
  tcl::require_ui_thread();
  std::shared_ptr<run_record> run = new_run_record<run_record>(key);
  run->file = handed ? std::move(*handed) : choose_input_files(interp, selection::multiple);
  auto window = open_status_window(interp, panels::decryption_title);
  bool refused = refuse_batch_selection(*window, run->file.size()) ||
                 (handed && refuse_what_is_no_file(*window, run->file));
  if (!refused && run->file.size() == 1) {
    const path_parts parts = split_input_path(run->file.front());
    if (batch_decryption::names_an_file(parts)) {
      window->apply({panels::blank_line(panels::blank1), panels::file_name_line(parts.stem),
                     panels::type_line(parts.suffix)});
    } else {
      window->apply(panels::not_an_file_panel());
      refused = true;
    }
  } else if (!refused) {
    window->apply(
        {panels::tall_blank_line(panels::blank1), panels::decryption_count_line(run->file.size())});
  }
  if (!refused) {
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_f, panels::decryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_f_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace

void mdmain(Tcl_Interp* interp, const key_parameters& key) { open_flow(interp, key, std::nullopt); }

void mdmain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed) {
  open_flow(interp, key, std::move(handed));
}

}  // namespace tessaly
