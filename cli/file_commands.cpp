// tessaly-cli encrypt and decrypt: not available yet.
#include <ostream>

#include "cli/commands.h"

namespace tessaly {

int cli_encrypt(const key_parameters&, const std::vector<std::string>&, bool, std::ostream&,
                std::ostream& err) {
  err << "tessaly-cli: encrypt is not available yet\n";
  return exit_usage;
}

int cli_decrypt(const key_parameters&, const std::vector<std::string>&, std::ostream&,
                std::ostream& err) {
  err << "tessaly-cli: decrypt is not available yet\n";
  return exit_usage;
}

}  // namespace tessaly
