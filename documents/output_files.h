// Puts the outputs of the flows under their names. An output never replaces
// an existing file: where its name is taken, it takes the name of the next
// second that is free, so every name keeps its form and nothing is lost.
// Any thread; several threads and processes may write into one folder at once.
#pragma once

#include <string>
#include <string_view>

#include "documents/file_io.h"

namespace tessaly {

// Where an output goes; its timestamp is settled when it is published.
struct output_slot {
  std::string folder;
  std::string prefix;  // "an_", "ge_" or "fu_"
  std::string stem;
  std::string suffix;

  // output_name() of this slot at `timestamp`.
  std::string path(std::string_view timestamp) const;
};

struct published_output {
  bool published = false;
  std::string path;       // the name the file took
  std::string timestamp;  // the timestamp in that name
};

// Gives `file` the name of `slot` at `timestamp`, or at the first later
// second at which that name is free. With a `partner` (an output that is to
// carry the same timestamp, as the ge_ copy of an an_ file does), a second
// at which the partner's name is taken is passed over as well. Nothing is
// published when the name cannot be given (the folder is gone, no
// permission), or when the name is taken and no later one can be found
// (`timestamp` is no run timestamp, or a whole day of seconds is taken).
published_output publish_output(staged_file& file, const output_slot& slot,
                                const std::string& timestamp, const output_slot* partner = nullptr);

// Writes `bytes` as a new file in the slot's folder and publishes it as
// publish_output() does. With `permissions_of` (not empty) the new file is
// readable and writable by no more users than that file.
published_output write_output(const output_slot& slot, const std::string& timestamp,
                              std::string_view bytes, const std::string& permissions_of,
                              const output_slot* partner = nullptr);

enum class copy_status {
  copied,        // `file` now holds every byte of the input
  unreadable,    // the input could not be opened or read whole
  write_failed,  // `file` could not take the bytes
};

// Appends the bytes of `input` to `file` (file times and attributes are not
// carried over). After a failure `file` is discarded.
copy_status copy_input(const std::string& input, staged_file& file);

// The byte copy of `input` published as publish_output() does, no more
// readable than `input`.
published_output copy_input(const std::string& input, const output_slot& slot,
                            const std::string& timestamp);

}  // namespace tessaly
