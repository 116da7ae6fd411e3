// What the three file flows' windows share: the run record made with the
// key parameters when the flow opens, and the start of its run when the run
// button is pressed. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cipher/key_parameters.h"
#include "flows/background_run.h"
#include "gui/status_window.h"
#include "gui/window_report.h"

namespace tessaly {

// A fresh run record holding the key parameters.
template <typename Record>
std::shared_ptr<Record> new_run_record(const key_parameters& key) {
  auto run = std::make_shared<Record>();
  run->key = key;
  return run;
}

// Starts `win_info` on a worker of its own, reporting to `window` with the
// flow's displays. The record belongs to that worker from now on.
template <typename Record>
void start_run(status_window& window, std::shared_ptr<Record> run,
               window_report::display_of display, void (*win_info)(Record&, run_report&) noexcept) {
  auto report = std::make_shared<window_report>(window.mailbox(), std::move(display));
  start_worker([run, report, win_info]() { win_info(*run, *report); });
}

}  // namespace tessaly
