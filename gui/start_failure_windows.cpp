#include <windows.h>

#include "gui/start_failure.h"

namespace tessaly {

// A session of its own without a visible desktop (a service, a scheduled task
// run whether the user is logged on or not) would wait on a box that nobody
// can see and close.
bool display_for_messages() {
  USEROBJECTFLAGS flags{};
  return GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace tessaly
