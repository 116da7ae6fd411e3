// The tab-separated result line that tessaly-cli encrypt and decrypt print
// for each file. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "flows/file_routines.h"

namespace tessaly {

// `text` with TAB, LF, CR and backslash written as \t, \n, \r and \\, and
// the other control characters (C0 and DEL) as \xHH, so that any path stays
// one field of one line and sends no command to a terminal.
std::string escaped_field(std::string_view text);

// "ok", the input and every written file (encryption: the an_ and the ge_
// file; decryption: the fu_ file); "skipped", the input and "not-an-file";
// or "error", the input, the reason and every file written nonetheless (the
// an_ file when its copy failed, the fu_ file with undecodable units). Paths
// escaped as above; the line ends with LF.
std::string result_line(const std::string& input, const file_result& result);

}  // namespace tessaly
