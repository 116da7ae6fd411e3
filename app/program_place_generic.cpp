/*
 * Names no place of its own, so choosers open in the working directory.
 */
#include "app/program_place.h"
#include "documents/paths.h"

namespace tessaly {

std::optional<program_place> find_program_place() { return std::nullopt; }

std::string default_chooser_folder() { return working_directory(); }

}  // namespace tessaly
