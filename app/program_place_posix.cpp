/*
 * Answers every caller with no program place, without looking at the disk.
 */
#include "app/program_place.h"

namespace tessaly {

std::optional<program_place> find_program_place() { return std::nullopt; }

}  // namespace tessaly
