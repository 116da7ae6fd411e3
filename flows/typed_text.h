// The work of keyboard-entry encryption, without its windows: the typed
// name judged, the typed text written as it is and in its encoded form.
// Runs on the caller's thread (the UI thread in the desktop program).
#pragma once

#include <string>

#include "cipher/key_parameters.h"

namespace tessaly {

enum class name_check {
  usable,
  empty,            // no name given
  not_a_file_name,  // ".", "..", or a name holding "/", "\\" or NUL
};
name_check check_typed_name(const std::string& name);

enum class typed_text_outcome {
  written,       // the ge_ and the an_ file are written
  empty_input,   // no text typed (only the text area's closing line feed), or no name
  bad_name,      // a name that no file may have; nothing written
  limit,         // the text holds more than 100 characters; the ge_ file stays
  write_failed,  // a file could not be written (the an_ file after its ge_ file)
};

struct typed_text_result {
  typed_text_outcome outcome;
  std::string plain_path;    // the ge_ file, when written
  std::string encoded_path;  // the an_ file, when written
};

// Writes `text` into `folder` as ge_<name>_<timestamp>.txt, then its encoded
// text as an_<name>_<same timestamp>.txt. Neither replaces an existing
// file: a taken name moves both to a later free second. Both get the
// umask's permission bits. `text` keeps the line feed that the text area
// adds after the typed text: it is written, counted and encoded with it.
// Throws nothing: memory running out is write_failed.
typed_text_result encrypt_typed_text(const std::string& folder, const std::string& name,
                                     const std::string& text, const key_parameters& key) noexcept;

}  // namespace tessaly
