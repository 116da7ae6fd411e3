/*
 * Only asks for the active ANSI code page; an empty list means success, nullopt means unavailable.
 */
#include <windows.h>

#include "tests/core/japanese_code_page.h"

namespace tessaly::testing {

std::optional<std::vector<std::string>> japanese_code_page_env(const std::string&) {
  if (GetACP() != 932) return std::nullopt;
  return std::vector<std::string>{};
}

}  // namespace tessaly::testing
