/*
 * Formats the local time through localtime_s, which takes the result first and returns 0 on
 * success, unlike localtime_r.
 */
#include <ctime>

#include "documents/local_clock.h"

namespace tessaly {

std::string local_time_text(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[64];
  if (localtime_s(&local, &now) != 0) return {};
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace tessaly
