// A run's report to its status window: the ending becomes the display
// changes that the flow's window gives for it, posted to the window's
// mailbox. Made on the UI thread, called on the run's worker.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "flows/run_report.h"
#include "gui/ui_post.h"

namespace tessaly {

class window_report : public run_report {
 public:
  using display_of = std::function<display_changes(run_ending)>;
  window_report(std::shared_ptr<ui_mailbox> mailbox, display_of display)
      : mailbox_(std::move(mailbox)), display_(std::move(display)) {}

  void run_ended(run_ending ending) override { post_to_ui(*mailbox_, display_(ending)); }

 private:
  const std::shared_ptr<ui_mailbox> mailbox_;
  const display_of display_;
};

}  // namespace tessaly
