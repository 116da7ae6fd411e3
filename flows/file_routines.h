// The per-file routines shared by the windows and tessaly-cli: encrypt one
// file, decrypt one file. No Tk; they run on a flow's worker thread.
#pragma once

#include <string>

#include "cipher/key_parameters.h"
#include "documents/text_encodings.h"

namespace tessaly {

enum class file_outcome {
  written,           // every output written
  unreadable,        // the input could not be read (any encoding, structure, package),
                     // or it changed while it was read and copied;
                     // on decryption also a text file too large for an encoded text;
                     // also a CSV table or Word document whose output would pass its
                     // bound (see csv_written_size_limit, main_part_limit); nothing written
  limit,             // the document holds more than 100 characters, or is a text file
                     // too large to hold 100; nothing written
  not_an_file,       // decryption: the stem holds no source stem; nothing read or written
  unsupported_kind,  // the suffix names no document kind (flows/document_kinds.h);
                     // nothing written
  undecodable,       // decryption: written, but some units were no encoded text under
                     // this key and stand as "Error" (a unit beginning with "E" is the
                     // decoder's own rule and counts as decoded)
  write_failed,      // an output could not be written; none of it is left half-written.
                     // After a failed copy the an_ file stays and output_path names it
  out_of_memory,     // memory ran out (or the library failed otherwise) while the file
                     // was handled; nothing of it is left half-written
  program_damaged,   // a part of the program that the file's kind needs (the documents
                     // module) could not be loaded, and a line on stderr says why: the
                     // program is damaged, not the file. Counted as unreadable; nothing
                     // written
};

struct file_result {
  file_outcome outcome;
  std::string output_path;  // the an_ or fu_ file, when written
  std::string copy_path;    // the ge_ copy, when written (encryption)
  // undecodable: the id (8 hex digits) of the protected key that one of the
  // units was sealed with and that is not loaded; empty when none names one.
  std::string needed_key_id = {};
  // unreadable (encryption of a text or CSV file): the file itself could not
  // be opened or read (another program holds it shut, an I/O error), as
  // opposed to read but valid in no encoding.
  bool not_read = false;
};

// Neither routine throws: every failure, memory running out included, is
// one of the outcomes above.
//
// Reads `path` by its kind (text files with `text_encodings`; CSV and Word
// documents by their own rules), encodes every unit with the document total
// starting at 0, writes the an_ file and then the ge_ copy beside the input,
// both named with `timestamp`. The copy holds the bytes that were encrypted:
// an input written or replaced while it is read and copied is unreadable. A suffix of no
// document kind is unsupported_kind, and nothing is written, not even the copy.
//
// No output replaces an existing file: where a name is taken, the output
// takes the next free second instead of `timestamp` (the an_ file a second
// at which the ge_ name is free too, so that both share it), and the result
// names the files as written. Outputs get the umask's permission bits, and
// never more than those of the input.
file_result encrypt_file(const std::string& path, const key_parameters& key,
                         const encoding_list& text_encodings, const std::string& timestamp);

// Tests the name, reads `path` by its kind, decodes every unit and writes the
// fu_ file beside the input, named from the source stem and `timestamp` (or
// a later free second, as above). A decrypted text file holding a character
// that the system code page lacks is written as UTF-8 with a byte-order mark.
// A name without a source stem, or with a suffix of no document kind, is
// not_an_file. A text file's digits may have white space around them; "0"
// gives an empty fu_ file.
file_result decrypt_file(const std::string& path, const key_parameters& key,
                         const std::string& timestamp);

// Runs `routine`, which gives a file_result, so that nothing it throws
// leaves it. Memory that runs out is the usual reason; any other exception
// of the standard library counts the same. The outputs are complete or
// absent all the same: a staged file is removed while the exception unwinds.
template <typename Routine>
file_result without_exceptions(Routine&& routine) noexcept {
  try {
    return routine();
  } catch (...) {
    return {file_outcome::out_of_memory, {}, {}};
  }
}

// Short words used by tessaly-cli: "written", "unreadable", "limit",
// "not-an-file", "unsupported-kind", "undecodable", "write-failed",
// "out-of-memory"; program_damaged is "unreadable" as well.
const char* outcome_word(file_outcome outcome);

}  // namespace tessaly
