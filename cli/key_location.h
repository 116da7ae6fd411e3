// Where tessaly-cli looks for its key when no --key-file is given: the key
// of the desktop program that belongs to this copy of tessaly-cli.
// Main thread.
//
// Implemented by cli/key_location_posix.cpp and cli/key_location_windows.cpp.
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
// Empty when the place cannot be known: on POSIX when the folder of this
// executable cannot be found, or for an installed copy when HOME and
// XDG_DATA_HOME are both unset or empty (never the current folder's key
// instead: that would be a second key, beside whatever folder one is in).
std::string default_key_file();

// One line, without "tessaly-cli: " or LF, for an empty default_key_file().
std::string unknown_key_place();

// The lines of --help that tell the default key places of this platform,
// each ending in LF, the later ones indented to the option's text.
std::string key_places_help();

}  // namespace tessaly
