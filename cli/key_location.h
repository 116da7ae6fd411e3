// Where tessaly-cli looks for its key when no --key-file is given: the key
// of the desktop program that belongs to this copy of tessaly-cli.
// Main thread.
#pragma once

#include <string>

namespace tessaly {

// Installed (the supplied conf/ files lie where the launcher takes them
// from, beside this executable): the launcher's per-user folder,
// $XDG_DATA_HOME/tessaly/conf/tt.hed, or ~/.local/share/tessaly/conf/tt.hed
// when XDG_DATA_HOME is unset or empty. On Windows the folder that
// find_program_place gives (app/program_place.h), written with backslashes.
// Anywhere else (the build
// folder): conf/tt.hed in the current folder, where scripts/run.sh starts
// the program.
std::string default_key_file();

// The lines of --help that tell the default key places of this platform,
// each ending in LF, the later ones indented to the option's text.
std::string key_places_help();

}  // namespace tessaly
