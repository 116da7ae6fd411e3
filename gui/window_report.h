// A run's report to its status window: the ending becomes the display
// changes that the flow's window gives for it, posted to the window's
// mailbox; a run in which the program itself failed a file (a part of it
// could not be loaded) says so in a line of its own below them. Made on the
// UI thread, called on the run's worker.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "flows/run_report.h"
#include "gui/panels.h"
#include "gui/ui_post.h"

namespace tessaly {

class window_report : public run_report {
 public:
  using display_of = std::function<display_changes(run_ending)>;
  window_report(std::shared_ptr<ui_mailbox> mailbox, display_of display)
      : mailbox_(std::move(mailbox)), display_(std::move(display)) {}

  void file_done(const std::string& /*path*/, const file_result& result) override {
    if (result.outcome == file_outcome::program_damaged) program_damaged_ = true;
  }
  void run_ended(run_ending ending) override {
    display_changes changes = display_(ending);
    if (program_damaged_) changes.push_back(panels::program_damaged_line());
    post_to_ui(*mailbox_, std::move(changes));
  }

 private:
  const std::shared_ptr<ui_mailbox> mailbox_;
  const display_of display_;
  bool program_damaged_ = false;  // the run's worker alone
};

}  // namespace tessaly
