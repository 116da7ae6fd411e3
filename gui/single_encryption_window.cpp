// Single-file encryption's window: the one chosen file named and typed, the
// run button, and a display of its own for each way in which the run ends.
// emain and button_a_clicked run on the UI thread; the run itself
// (flows/single_encryption.h) on its worker.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/paths.h"
#include "flows/document_kinds.h"
#include "flows/single_encryption.h"
#include "gui/file_flow_run.h"
#include "gui/flow_entries.h"
#include "gui/handed_files.h"
#include "gui/input_chooser.h"
#include "gui/panels.h"
#include "gui/status_window.h"

namespace tessaly {
namespace {

using single_encryption::run_record;

display_changes error_panel(const char* message) {
  return panels::run_error_panel(
      {panels::txt1, panels::txt2, panels::txt3, panels::blank1, panels::blank2, panels::button_a},
      message);
}

display_changes display_of(run_ending ending) {
  switch (ending) {
    case run_ending::success:
      return panels::run_end({panels::success_line()});
    case run_ending::limit:
      return panels::run_end(panels::limit_panel());
    case run_ending::encoding_error:
      return panels::encoding_error_display();
    case run_ending::word_read_error:
    case run_ending::read_error:  // the same display for a text or CSV file
      return panels::word_read_error_display();
    case run_ending::unsupported_kind:
      return error_panel(panels::unsupported_text);
    case run_ending::write_error:
      break;
    // The endings of the batch flows; this flow gives none of them.
    case run_ending::some_files_failed:
    case run_ending::some_files_skipped:
    case run_ending::undecodable_units:
      break;
  }
  return error_panel(panels::write_error_text);
}

// Shows why the choice cannot be encrypted, if it cannot; gives whether.
bool refuse_choice(status_window& window, bool handed, const std::vector<std::string>& file,
                   const path_parts& parts) {
  if (file.size() > 1) {
    window.apply(panels::single_file_count_panel());
    return true;
  }
  if (handed && refuse_what_is_no_file(window, file)) return true;
  if (parts.stem.empty() || file.empty()) {
    window.apply(panels::cancelled_panel());
    return true;
  }
  if (kind_of_suffix(parts.suffix) == nullptr) {
    window.apply(panels::unsupported_file_panel());
    return true;
  }
  return false;
}

void button_a_clicked(status_window& window, const std::shared_ptr<run_record>& run) {
  window.apply({panels::hide(panels::button_a), panels::running_label()});
  start_run(window, run, display_of, &single_encryption::win_info);
}

// The files come from the chooser, or handed over (and then judged whether
// they are files at all).
void open_flow(Tcl_Interp* interp, const key_parameters& key,
               std::optional<std::vector<std::string>> handed) {
  tcl::require_ui_thread();
  std::shared_ptr<run_record> run = new_run_record<run_record>(key);
  run->file = handed ? std::move(*handed) : choose_input_files(interp, selection::single);
  // The outputs carry the time of the choice, however long the user waits.
  run->dt_now = run_timestamp();
  const path_parts parts = split_input_path(run->file.empty() ? std::string() : run->file.front());
  auto window = open_status_window(interp, panels::encryption_title);
  if (!refuse_choice(*window, handed.has_value(), run->file, parts)) {
    window->apply({panels::blank_line(panels::blank1), panels::file_name_line(parts.stem),
                   panels::type_line(parts.suffix), panels::blank_line(panels::blank2)});
    std::weak_ptr<status_window> weak = window;
    window->add_run_button(panels::button_a, panels::encryption_run_text, [weak, run]() {
      if (auto w = weak.lock()) button_a_clicked(*w, run);
    });
  }
  window->apply(panels::topmost());
}

}  // namespace

void emain(Tcl_Interp* interp, const key_parameters& key) { open_flow(interp, key, std::nullopt); }

void emain_with(Tcl_Interp* interp, const key_parameters& key, std::vector<std::string> handed) {
  open_flow(interp, key, std::move(handed));
}

}  // namespace tessaly
