// The tab-separated result line that tessaly-cli encrypt and decrypt print
// for each file. Pure functions; any thread.
//
// The escapes of paths (path_character_form, path_fields_help) are implemented
// by cli/result_fields_generic.cpp and cli/result_fields_windows.cpp; the rest
// is shared.
#pragma once

#include <string>
#include <string_view>

#include "flows/file_routines.h"

namespace tessaly {

// A path as a field: one field of one line, written in the platform's own
// form. The plain default (Linux): TAB, LF, CR and backslash written as \t,
// \n, \r and \\.
// Windows: "/" written as "\", the separator of Windows paths, and every
// backslash as it is; TAB, LF and CR, which no Windows file name holds, are
// written as "?", which none holds either, so every field names the file
// exactly as Windows does. On both, the other control characters (C0 and
// DEL) are written as \xHH, so that no path sends a command to a terminal.
std::string escaped_field(std::string_view text);

// What escaped_field writes for `c` on this platform; nullptr: `c` itself.
const char* path_character_form(char c);

// The sentence of --help that tells how paths are written.
std::string path_fields_help();

// "ok", the input and every written file (encryption: the an_ and the ge_
// file; decryption: the fu_ file); "skipped", the input and "not-an-file";
// or "error", the input, the reason and every file written nonetheless (the
// an_ file when its copy failed, the fu_ file with undecodable units). Paths
// escaped as above; the line ends with LF.
std::string result_line(const std::string& input, const file_result& result);

}  // namespace tessaly
