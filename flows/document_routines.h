// The per-kind halves of the file routines: each reads one document of its
// kind, converts every unit and writes the result into a staged file that
// has no name yet. flows/document_kinds.cpp lists them by kind;
// flows/file_routines.cpp checks the input and names the outputs. No Tk;
// they run on a flow's worker thread and may throw when memory runs out.
#pragma once

#include <string>

#include "cipher/key_parameters.h"
#include "documents/file_io.h"
#include "documents/text_encodings.h"
#include "flows/file_routines.h"

namespace tessaly {

// What a document gave once its output is in the staged file, or the
// outcome that stops it (the caller then drops the staged file).
struct document_output {
  file_outcome outcome;
  bool undecodable = false;        // decryption: some units stand as "Error"
  std::string needed_key_id = {};  // the protected key that such a unit names, if any
  bool not_read = false;           // unreadable: the file itself could not be read
};

// Encryption: every unit is encoded with the document total starting at 0.
// `text_encodings` is the order in which a text file is tried; the other
// kinds keep their own. Gives written, or the outcome that stops the file.
document_output encrypt_text_document(const std::string& path, const key_parameters& key,
                                      const encoding_list& text_encodings, staged_file& out);
document_output encrypt_csv_document(const std::string& path, const key_parameters& key,
                                     const encoding_list& text_encodings, staged_file& out);
document_output encrypt_word_document(const std::string& path, const key_parameters& key,
                                      const encoding_list& text_encodings, staged_file& out);

// Decryption: every unit is decoded; a unit that is no encoded text under
// `key` stands as "Error" and sets `undecodable`. Gives written, or the
// outcome that stops the file.
document_output decrypt_text_document(const std::string& path, const key_parameters& key,
                                      staged_file& out);
document_output decrypt_csv_document(const std::string& path, const key_parameters& key,
                                     staged_file& out);
document_output decrypt_word_document(const std::string& path, const key_parameters& key,
                                      staged_file& out);

}  // namespace tessaly
