#include "flows/file_routines.h"

#include "documents/output_files.h"
#include "documents/paths.h"
#include "flows/document_kinds.h"

namespace tessaly {
namespace {

file_result encrypt_file_throwing(const std::string& path, const key_parameters& key,
                                  const encoding_list& text_encodings,
                                  const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  const document_kind* kind = kind_of_suffix(parts.suffix);
  // Refused: a copy alone would report a file as encrypted that is not.
  if (kind == nullptr) return {file_outcome::unsupported_kind, {}, {}};

  // What the input is before it is read; the copy must be of the same
  // bytes as the encrypted file.
  const std::optional<file_state> input_before = state_of_file(path);

  // The output is written whole under a temporary name, no more readable
  // than the input, before it takes its name.
  staged_file an_bytes(parts.folder);
  an_bytes.limit_permissions_to(path);
  const document_output encrypted = kind->encrypt(path, key, text_encodings, an_bytes);
  if (encrypted.outcome != file_outcome::written) {
    return {encrypted.outcome, {}, {}, {}, encrypted.not_read};
  }

  // The copy is staged before either file takes its name. An input that was
  // written or replaced meanwhile (an editor saving, a sync client, a file
  // still being written) could give an an_ file and a copy of different
  // contents; it is refused as unreadable and nothing is written.
  staged_file ge_bytes(parts.folder);
  ge_bytes.limit_permissions_to(path);
  switch (copy_input(path, ge_bytes)) {
    case copy_status::copied:
      break;
    case copy_status::unreadable:
      return {file_outcome::unreadable, {}, {}, {}, true};
    case copy_status::write_failed:
      return {file_outcome::write_failed, {}, {}};
  }
  if (!input_before || state_of_file(path) != input_before) {
    return {file_outcome::unreadable, {}, {}};
  }

  // The an_ file takes a second at which the ge_ name is free as well, so
  // that both carry one timestamp; neither replaces an existing file.
  const output_slot an{parts.folder, "an_", parts.stem, parts.suffix};
  const output_slot ge{parts.folder, "ge_", parts.stem, parts.suffix};
  const published_output an_file = publish_output(an_bytes, an, timestamp, &ge);
  if (!an_file.published) return {file_outcome::write_failed, {}, {}};
  // The copy takes its name only after the encrypted file is in place.
  const published_output ge_file = publish_output(ge_bytes, ge, an_file.timestamp);
  if (!ge_file.published) return {file_outcome::write_failed, an_file.path, {}};
  return {file_outcome::written, an_file.path, ge_file.path};
}

file_result decrypt_file_throwing(const std::string& path, const key_parameters& key,
                                  const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  const std::optional<std::string> source = source_stem(parts.stem);
  const document_kind* kind = kind_of_suffix(parts.suffix);
  // Every an file has the suffix of a document kind.
  if (!source || kind == nullptr) return {file_outcome::not_an_file, {}, {}};

  staged_file fu_bytes(parts.folder);
  fu_bytes.limit_permissions_to(path);
  const document_output decrypted = kind->decrypt(path, key, fu_bytes);
  if (decrypted.outcome != file_outcome::written) return {decrypted.outcome, {}, {}};
  const output_slot fu{parts.folder, "fu_", *source, parts.suffix};
  const published_output fu_file = publish_output(fu_bytes, fu, timestamp);
  if (!fu_file.published) return {file_outcome::write_failed, {}, {}};
  return {decrypted.undecodable ? file_outcome::undecodable : file_outcome::written,
          fu_file.path,
          {},
          decrypted.needed_key_id};
}

}  // namespace

file_result encrypt_file(const std::string& path, const key_parameters& key,
                         const encoding_list& text_encodings, const std::string& timestamp) {
  return without_exceptions(
      [&] { return encrypt_file_throwing(path, key, text_encodings, timestamp); });
}

file_result decrypt_file(const std::string& path, const key_parameters& key,
                         const std::string& timestamp) {
  return without_exceptions([&] { return decrypt_file_throwing(path, key, timestamp); });
}

const char* outcome_word(file_outcome outcome) {
  switch (outcome) {
    case file_outcome::written:
      return "written";
    case file_outcome::unreadable:
    case file_outcome::program_damaged:
      return "unreadable";
    case file_outcome::limit:
      return "limit";
    case file_outcome::not_an_file:
      return "not-an-file";
    case file_outcome::unsupported_kind:
      return "unsupported-kind";
    case file_outcome::undecodable:
      return "undecodable";
    case file_outcome::write_failed:
      return "write-failed";
    case file_outcome::out_of_memory:
      return "out-of-memory";
  }
  return "unknown";
}

}  // namespace tessaly
