// What a written text file holds on this platform, for the expectations of
// tests: the text in the system code page, or UTF-8 after a byte-order mark
// where the code page cannot hold it. POSIX tests run with a UTF-8 code page
// (C.UTF-8); the Windows tests under Wine run with code page 932, as on a
// Japanese Windows. Test code only.
//
// Implemented by tests/core/code_page_text_posix.cpp and
// tests/core/code_page_text_windows.cpp.
#pragma once

#include <string>

namespace tessaly::testing {

// `utf8` as a written text file holds it.
std::string written_text(const std::string& utf8);

}  // namespace tessaly::testing
