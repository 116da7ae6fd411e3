// The run record of one file-flow window. The UI thread fills it until the
// run button is pressed; from then on only that run's worker reads and
// changes it. No two windows share a record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cipher/key_parameters.h"
#include "flows/ui_post.h"

namespace tessaly {

struct flow_run {
  key_parameters key;              // tobisu and rtnum, from the key string
  std::vector<std::string> file;   // the chosen paths, in the chooser's order
  std::shared_ptr<ui_mailbox> window;  // where the worker posts its display changes
  bool started = false;            // UI thread: the run button has been pressed

  int ppp = 0;   // the flow's outcome flag
  int flag = 0;  // single-file encryption: the encoder reported the limit
  bool undecodable = false;  // batch decryption: a unit came back as "Error"

  // The file being processed (the document character total lives in the
  // per-file routine, which resets it for each document).
  std::string pp;      // folder
  std::string m;       // stem (decryption: the source stem)
  std::string m2;      // decryption: the full stem
  std::string ftype;   // suffix, with the dot
  std::string dt_now;  // run timestamp of its outputs
};

// The opening of every file flow: the key parameters from the key string and
// a fresh run record. Nothing when the key parameters cannot be made; the
// flow then does not open.
std::shared_ptr<flow_run> new_flow_run(const std::string& tt);

}  // namespace tessaly
