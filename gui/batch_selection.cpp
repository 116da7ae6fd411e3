/*
 * Judges a batch by its count alone: 1 to 10 files pass and leave the window untouched.
 */
#include "gui/batch_selection.h"

#include "gui/panels.h"

namespace tessaly {

bool refuse_batch_selection(status_window& window, std::size_t chosen) {
  if (chosen == 0) {
    window.apply(panels::cancelled_panel());
  } else if (chosen > max_batch_files) {
    window.apply(panels::file_count_panel());
  } else {
    return false;
  }
  return true;
}

}  // namespace tessaly
