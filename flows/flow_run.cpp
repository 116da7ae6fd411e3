/*
 * Makes a run record from a key string, or gives null when the string yields no key.
 */
#include "flows/flow_run.h"

namespace tessaly {

std::shared_ptr<flow_run> new_flow_run(const std::string& tt) {
  std::optional<key_parameters> key = make_key_parameters(tt);
  if (!key) return nullptr;
  auto run = std::make_shared<flow_run>();
  run->key = *key;
  return run;
}

}  // namespace tessaly
