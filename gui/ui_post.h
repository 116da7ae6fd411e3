// Carrying display changes from a worker thread to the UI thread.
//
// Each status window owns one mailbox: a mutex-guarded queue of display
// changes. A worker appends to it with post_to_ui and wakes the UI thread
// with a plain Tcl event (allocated with ckalloc, holding only the mailbox's
// number). The event's handler, on the UI thread, takes the queued changes
// and hands them, in the order posted, to the window's sink. Once the window
// is gone its mailbox is closed: what is still queued and whatever a worker
// posts later is dropped, so a worker may outlive its window safely.
#pragma once

#include <tcl.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "documents/thread_annotations.h"
#include "gui/display_change.h"

namespace tessaly {

class ui_mailbox {
 public:
  ui_mailbox(std::uint64_t id, Tcl_ThreadId ui_thread) : id_(id), ui_thread_(ui_thread) {}
  ui_mailbox(const ui_mailbox&) = delete;
  ui_mailbox& operator=(const ui_mailbox&) = delete;

  std::uint64_t id() const { return id_; }

  // Any thread. Queues `changes` and wakes the UI thread; dropped when closed.
  void post(display_changes changes);
  // UI thread. Takes everything queued so far.
  display_changes take();
  // UI thread. Drops what is queued; later posts are dropped too.
  void close();
  bool closed();

 private:
  const std::uint64_t id_;
  const Tcl_ThreadId ui_thread_;
  mutex mutex_;
  display_changes pending_ GUARDED_BY(mutex_);
  bool closed_ GUARDED_BY(mutex_) = false;
};

// UI thread. Opens a mailbox whose changes `sink` carries out on this thread.
using display_sink = std::function<void(const display_change&)>;
std::shared_ptr<ui_mailbox> open_mailbox(display_sink sink);

// UI thread. Closes the mailbox and forgets its sink.
void close_mailbox(const std::shared_ptr<ui_mailbox>& mailbox);

// Any thread: the worker's way to change its window.
void post_to_ui(ui_mailbox& mailbox, display_changes changes);

}  // namespace tessaly
