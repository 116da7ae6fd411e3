/*
 * Judges the typed name, then writes the text and its encoded digits as two files. Each stage that
 * fails ends the work early, and the result carries a path only for a file already published.
 * Exceptions from the inner steps are turned into a result at the public entry.
 */
#include "flows/typed_text.h"

#include "cipher/unit_cipher.h"
#include "documents/output_files.h"
#include "documents/paths.h"
#include "documents/text_file.h"

namespace tessaly {

name_check check_typed_name(const std::string& name) {
  if (name.empty()) return name_check::empty;
  if (name == "." || name == "..") return name_check::not_a_file_name;
  // The explicit length 3 keeps the NUL in the set; without it the string would end before that
  // character.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    return name_check::not_a_file_name;
  }
  return name_check::usable;
}

namespace {

typed_text_result write_typed_text(const std::string& folder, const std::string& name,
                                   const std::string& text, const key_parameters& key) {
  const name_check check = check_typed_name(name);
  if (text == "\n" || check == name_check::empty) return {typed_text_outcome::empty_input, {}, {}};
  if (check != name_check::usable) return {typed_text_outcome::bad_name, {}, {}};
  if (folder.empty()) return {typed_text_outcome::write_failed, {}, {}};

  // The plain copy first, then the encoded text under the same timestamp.
  const output_slot ge{folder, "ge_", name, ".txt"};
  const output_slot an{folder, "an_", name, ".txt"};
  // The an_ slot goes along so that the second chosen is free for both names, which can make
  // ge_file.timestamp later than run_timestamp().
  const published_output ge_file = write_text_file(ge, run_timestamp(), text, {}, &an);
  if (!ge_file.published) return {typed_text_outcome::write_failed, {}, {}};
  int aacnt = 0;
  const encode_result encoded = encode_unit(text, key, aacnt);
  // The closing line feed counts: 100 typed characters make 101 and end here, with the plain file
  // kept.
  if (encoded.status == encode_status::limit_error) {
    return {typed_text_outcome::limit, ge_file.path, {}};
  }
  const published_output an_file = write_text_file(an, ge_file.timestamp, encoded.digits, {});
  if (!an_file.published) return {typed_text_outcome::write_failed, ge_file.path, {}};
  return {typed_text_outcome::written, ge_file.path, an_file.path};
}

}  // namespace

typed_text_result encrypt_typed_text(const std::string& folder, const std::string& name,
                                     const std::string& text, const key_parameters& key) noexcept {
  try {
    return write_typed_text(folder, name, text, key);
  } catch (...) {
    // Memory ran out: what was staged is removed while the exception
    // unwinds, and the user is told that the files could not be written.
    return {typed_text_outcome::write_failed, {}, {}};
  }
}

}  // namespace tessaly
