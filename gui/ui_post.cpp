#include "gui/ui_post.h"

#include <map>
#include <utility>

namespace tessaly {
namespace {

// The wake-up event: plain data that Tcl frees with ckfree after handling.
struct wake_event {
  Tcl_Event header;
  std::uint64_t mailbox_id;
};

struct open_box {
  std::shared_ptr<ui_mailbox> mailbox;
  display_sink sink;
};

// UI thread only: the open mailboxes by number.
std::map<std::uint64_t, open_box>& open_boxes() {
  static std::map<std::uint64_t, open_box> boxes;
  return boxes;
}

std::uint64_t g_next_id = 1;  // UI thread only

int deliver(Tcl_Event* event, int flags) {
  // Display changes are window work: leave them for a pass that does windows.
  if (!(flags & TCL_WINDOW_EVENTS)) return 0;
  std::uint64_t id = reinterpret_cast<wake_event*>(event)->mailbox_id;
  auto it = open_boxes().find(id);
  if (it == open_boxes().end()) return 1;  // the window is gone: nothing to do
  std::shared_ptr<ui_mailbox> mailbox = it->second.mailbox;
  display_sink sink = it->second.sink;
  for (const display_change& change : mailbox->take()) {
    if (mailbox->closed()) break;  // a change closed the window
    sink(change);
  }
  return 1;
}

}  // namespace

void ui_mailbox::post(display_changes changes) {
  {
    const mutex_lock lock(mutex_);
    if (closed_) return;
    for (display_change& c : changes) pending_.push_back(std::move(c));
  }
  auto* event = reinterpret_cast<wake_event*>(ckalloc(sizeof(wake_event)));
  event->header.proc = deliver;
  event->header.nextPtr = nullptr;
  event->mailbox_id = id_;
  Tcl_ThreadQueueEvent(ui_thread_, &event->header, TCL_QUEUE_TAIL);
  Tcl_ThreadAlert(ui_thread_);
}

display_changes ui_mailbox::take() {
  const mutex_lock lock(mutex_);
  display_changes out;
  out.swap(pending_);
  return out;
}

void ui_mailbox::close() {
  const mutex_lock lock(mutex_);
  closed_ = true;
  pending_.clear();
}

bool ui_mailbox::closed() {
  const mutex_lock lock(mutex_);
  return closed_;
}

std::shared_ptr<ui_mailbox> open_mailbox(display_sink sink) {
  auto mailbox = std::make_shared<ui_mailbox>(g_next_id++, Tcl_GetCurrentThread());
  open_boxes()[mailbox->id()] = open_box{mailbox, std::move(sink)};
  return mailbox;
}

void close_mailbox(const std::shared_ptr<ui_mailbox>& mailbox) {
  mailbox->close();
  open_boxes().erase(mailbox->id());
}

void post_to_ui(ui_mailbox& mailbox, display_changes changes) { mailbox.post(std::move(changes)); }

}  // namespace tessaly
