// The per-file routines shared by the windows and tessaly-cli: encrypt one
// file, decrypt one file. No Tk; they run on a flow's worker thread.
#pragma once

#include <string>

#include "cipher/key_parameters.h"
#include "documents/text_encodings.h"

namespace tessaly {

enum class file_outcome {
  written,           // every output written
  unreadable,        // the input could not be read (any encoding, structure, package)
  limit,             // the document holds more than 100 characters; nothing written
  not_an_file,       // decryption: the stem holds no source stem; nothing read or written
  unsupported_kind,  // the suffix is not exactly .txt, .csv or .docx; nothing written
  undecodable,       // decryption: written, but some units were no encoded text ("Error")
  write_failed,      // an output could not be written; none of it is left half-written
};

struct file_result {
  file_outcome outcome;
  std::string output_path;  // the an_ or fu_ file, when written
  std::string copy_path;    // the ge_ copy, when written (encryption)
};

// Reads `path` by its kind (text files with `text_encodings`; CSV and Word
// documents by their own rules), encodes every unit with the document total
// starting at 0, writes the an_ file and then the ge_ copy beside the input,
// both named with `timestamp`.
file_result encrypt_file(const std::string& path, const key_parameters& key,
                         const encoding_list& text_encodings, const std::string& timestamp);

// Tests the name, reads `path` by its kind, decodes every unit and writes the
// fu_ file beside the input, named from the source stem and `timestamp`.
file_result decrypt_file(const std::string& path, const key_parameters& key,
                         const std::string& timestamp);

// Short reason words used by tessaly-cli: "unreadable", "limit", ...
const char* outcome_word(file_outcome outcome);

}  // namespace tessaly
