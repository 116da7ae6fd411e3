/*
 * Does nothing when called, so the standard streams stay as they are.
 */
#include "cli/standard_streams.h"

namespace tessaly {

void use_binary_standard_streams() {}

}  // namespace tessaly
