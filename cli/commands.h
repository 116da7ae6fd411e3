// The commands of tessaly-cli, each a plain function over streams so that
// main() only parses arguments and reads the key. Called on the main thread.
//
// Exit statuses: 0 done; 1 (encrypt, decrypt) some file not written as
// asked; 2 usage, key or input error, or standard output that cannot be
// written; 3 a text unit of more than 100 characters; 4 input that is no
// encoded text under this key.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cipher/key_parameters.h"

namespace tessaly {

inline constexpr int exit_done = 0;
inline constexpr int exit_some_failed = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_over_limit = 3;
inline constexpr int exit_not_encoded = 4;

// stdin is one text unit, strict UTF-8 as cli/standard_streams.h gives it. Prints its encoded
// text, or "0" for an empty unit, and one LF.
int cli_encode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err);

// stdin is one encoded text; ASCII white space around it is ignored. Prints
// the decoded text as UTF-8 with nothing added ("Error" for a unit that
// begins with "E").
int cli_decode(const key_parameters& key, std::istream& in, std::ostream& out, std::ostream& err);

// Encrypts each file beside itself; `single` reads text files as UTF-8 first.
// One result line per file (cli/result_lines.h).
int cli_encrypt(const key_parameters& key, const std::vector<std::string>& files, bool single,
                std::ostream& out, std::ostream& err);

// Decrypts each encrypted ("an_") file beside itself.
int cli_decrypt(const key_parameters& key, const std::vector<std::string>& files, std::ostream& out,
                std::ostream& err);

}  // namespace tessaly
