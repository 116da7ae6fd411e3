/*
 * Turns the current time into local text; strftime's result of 0 on overflow becomes an empty
 * string.
 */
#include <time.h>

#include "documents/local_clock.h"

namespace tessaly {

std::string local_time_text(const char* format) {
  const time_t now = ::time(nullptr);
  struct tm local {};
  char text[64];
  if (::localtime_r(&now, &local) == nullptr) return {};
  return std::string(text, ::strftime(text, sizeof text, format, &local));
}

}  // namespace tessaly
