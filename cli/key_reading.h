// tessaly-cli's key: the key file read through cli/trusted_key_file.h and
// turned into key parameters, with the one line that tells why not. Main
// thread.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cipher/key_parameters.h"

namespace tessaly {

// The key of the key file `path`, read from the very file whose place was
// judged; nothing, with one line on `err`, when there is none to use. Keys
// are only read here: a missing file is an error, never a new key.
std::optional<key_parameters> read_cli_key(const std::string& path, std::ostream& err);

}  // namespace tessaly
