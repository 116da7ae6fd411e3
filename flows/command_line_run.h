// The runs of tessaly-cli encrypt and decrypt: every file is tried, in the
// order given, each under its own run timestamp, and no outcome stops the
// run. Runs on the calling thread.
#pragma once

#include <string>
#include <vector>

#include "documents/text_encodings.h"
#include "flows/run_report.h"

namespace tessaly {

// Encrypts each file as batch encryption does, reading text files in the
// order `text_order`. Ends with success, or some_files_failed when any file
// was not written.
run_ending encrypt_each(const key_parameters& key, const std::vector<std::string>& files,
                        const encoding_list& text_order, run_report& report) noexcept;

// Decrypts each file. Unlike the window's run, a file that cannot be read
// or written does not stop the run. Ends with success, or
// some_files_failed when any file was not written whole and clean.
run_ending decrypt_each(const key_parameters& key, const std::vector<std::string>& files,
                        run_report& report) noexcept;

}  // namespace tessaly
