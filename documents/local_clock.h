// The local date and time, the one reading of the clock behind output
// timestamps and new keys. Any thread.
//
// Implemented by documents/local_clock_posix.cpp and
// documents/local_clock_windows.cpp.
#pragma once

#include <string>

namespace tessaly {

// The current local time formatted with strftime's `format`; "" when the
// clock cannot be read or the text would pass 63 bytes.
std::string local_time_text(const char* format);

}  // namespace tessaly
