// Where a copy of the desktop program works: the folder whose conf/ holds its
// key, settings and supplied files. tessaly-cli takes the key of the same
// folder by default. Any thread. Implemented by app/program_place.cpp (the
// first start's copies, shared) over app/program_place_generic.cpp (the
// working folder as started: Linux) and app/program_place_windows.cpp.
#pragma once

#include <optional>
#include <string>

namespace tessaly {

struct program_place {
  std::string folder;         // the working folder (UTF-8)
  std::string supplied_conf;  // the supplied conf/ files to copy from; empty: none
};

// On Windows, from a marker file beside the program file: a copy made by
// the installer (bin\installed) works in the user's %LOCALAPPDATA%\Tessaly,
// since Program Files is not writable, and fills its conf\ there from the
// supplied files; a copy from the portable zip (bin\portable) works in its
// own folder, the one holding bin\ and conf\. Nothing for a build folder
// (which has neither: the current folder holds conf/) and on POSIX, where
// the Linux launcher, or scripts/run.sh, starts the program in its folder.
std::optional<program_place> find_program_place();

// The folder in which the file choosers open when conf/dpath.hed names none:
// for a copy made by the installer, whose working folder lies hidden in
// %LOCALAPPDATA%, the user's Documents folder; for any other copy, and on
// POSIX, the working directory.
std::string default_chooser_folder();

// Makes `place.folder`/conf and copies into it each supplied file that it
// lacks, each whole or not at all. A supplied file that an earlier start
// left cut short (a start of the supplied bytes) is replaced whole; nothing
// else is ever replaced, and the key and the initial-folder file are never
// supplied. False when the folder cannot be made or a copy failed.
bool prepare_program_place(const program_place& place);

}  // namespace tessaly
