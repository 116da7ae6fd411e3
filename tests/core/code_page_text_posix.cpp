#include "tests/core/code_page_text.h"

namespace tessaly::testing {

// UTF-8 holds every text: nothing changes. (Bytes that are no UTF-8 are
// not looked at here; the tests that need them check them directly.)
std::string written_text(const std::string& utf8) { return utf8; }

}  // namespace tessaly::testing
