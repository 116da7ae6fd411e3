#include <cstdlib>
#include <filesystem>

#include "tests/core/japanese_code_page.h"

namespace tessaly::testing {

std::optional<std::vector<std::string>> japanese_code_page_env(const std::string& scratch) {
  const std::string locale = scratch + "/C.SJIS";
  const std::string make_locale = "localedef -c -i C -f SHIFT_JIS '" + locale + "' >/dev/null 2>&1";
  // Whether localedef made the locale shows in the folder, not in its status
  // (it reports warnings about the character set with a status of 1).
  if (std::system(make_locale.c_str()) == -1 || !std::filesystem::is_directory(locale)) {
    return std::nullopt;
  }
  return std::vector<std::string>{"LOCPATH=" + scratch, "LC_ALL=C.SJIS"};
}

}  // namespace tessaly::testing
