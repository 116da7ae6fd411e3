// Judging the selection of the two batch flows, on the UI thread.
#pragma once

#include <cstddef>

#include "gui/status_window.h"

namespace tessaly {

inline constexpr std::size_t max_batch_files = 10;

// No file chosen: the cancelled panel. More than ten: the file-count panel.
// Gives whether the selection was refused; nothing is read or written then.
bool refuse_batch_selection(status_window& window, std::size_t chosen);

}  // namespace tessaly
