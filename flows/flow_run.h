// The part of a run record that every file flow has. Each flow's own record
// (flows/batch_encryption.h, batch_decryption.h, single_encryption.h) adds
// its flags. The UI thread fills a record until the run starts; from then on
// only that run's thread reads and changes it. No two windows share one.
#pragma once

#include <string>
#include <vector>

#include "cipher/key_parameters.h"

namespace tessaly {

struct flow_run {
  key_parameters key;             // tobisu and rtnum, from the key string
  std::vector<std::string> file;  // the chosen paths, in the chooser's order
  std::string dt_now;             // the run timestamp of the outputs of the file at hand
};

}  // namespace tessaly
