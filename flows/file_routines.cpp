#include "flows/file_routines.h"

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "documents/csv_table.h"
#include "documents/output_files.h"
#include "documents/paths.h"
#include "documents/text_file.h"
#include "documents/unit_conversion.h"
#include "documents/word_document.h"

namespace tessaly {
namespace {

// The encoder as the unit conversion of one document: `aacnt` is that
// document's character total, set to 0 by the caller before the first unit.
unit_conversion encoding_conversion(const key_parameters& key, int& aacnt) {
  return [&key, &aacnt](const std::string& unit) -> std::optional<std::string> {
    encode_result encoded = encode_text(unit, key, aacnt);
    if (encoded.status == encode_status::limit_error) return std::nullopt;
    return encoded.digits;
  };
}

// The decoder as the unit conversion of one document. A unit that is no
// encoded text under this key becomes "Error" in its place and sets
// `undecodable`, so that the file is not reported as plain success.
unit_conversion decoding_conversion(const key_parameters& key, bool& undecodable) {
  return [&key, &undecodable](const std::string& unit) -> std::optional<std::string> {
    decode_result decoded = decode_text(unit, key);
    if (decoded.status == decode_status::invalid) undecodable = true;
    return decoded.text;
  };
}

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Line breaks or spaces that an editor put around the digits are no part of
// the encoded text.
std::string_view without_surrounding_white_space(std::string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// What a document gives before anything is written: the bytes of its
// output, or the outcome that stops it.
struct output_bytes {
  file_outcome outcome;  // written: `bytes` are ready
  std::string bytes;
  bool undecodable = false;  // decryption: some units stand as "Error"
};

output_bytes text_bytes(const std::string& text, bool undecodable = false) {
  std::optional<std::string> bytes = text_file_bytes(text);
  // Only a text that is no UTF-8 at all has no bytes; for the run it is a
  // write that failed.
  if (!bytes) return {file_outcome::write_failed, {}};
  return {file_outcome::written, std::move(*bytes), undecodable};
}

output_bytes word_bytes(const paragraph_list& paragraphs, bool undecodable = false) {
  std::string bytes;
  // A text that XML cannot carry (a control character) is not written at
  // all; for the run it is a write that failed.
  if (build_paragraphs_package(paragraphs, bytes) != word_write_status::ok) {
    return {file_outcome::write_failed, {}};
  }
  return {file_outcome::written, std::move(bytes), undecodable};
}

// A text file is one unit: its whole text, line breaks included.
output_bytes encrypt_text_document(const std::string& path, const key_parameters& key,
                                   const encoding_list& encodings) {
  text_read_result input = read_text_file(path, encodings);
  // A file too large to read cannot hold a document within the limit.
  if (input.status == text_read_status::too_large) return {file_outcome::limit, {}};
  if (input.status != text_read_status::ok) return {file_outcome::unreadable, {}};
  int aacnt = 0;
  encode_result encoded = encode_text(input.text, key, aacnt);
  if (encoded.status == encode_status::limit_error) return {file_outcome::limit, {}};
  // The digits of the encoded text, or "0" for an empty text.
  return text_bytes(encoded.digits);
}

output_bytes decrypt_text_document(const std::string& path, const key_parameters& key) {
  text_read_result input = read_text_file(path, {text_encoding::utf8});
  // Too large for an encoded text, so it is no readable an file.
  if (input.status != text_read_status::ok) return {file_outcome::unreadable, {}};
  bool undecodable = false;
  std::optional<std::string> text =
      decoding_conversion(key, undecodable)(std::string(without_surrounding_white_space(input.text)));
  return text_bytes(*text, undecodable);
}

// Every present cell is one unit, row by row and left to right; missing cells
// stay missing and add nothing to the total.
output_bytes encrypt_csv_document(const std::string& path, const key_parameters& key) {
  const csv_read_result input = read_csv_table(path, csv_side::encryption);
  // The reader stopped keeping cells once their texts passed the limit.
  if (input.status == csv_read_status::over_limit) return {file_outcome::limit, {}};
  if (input.status != csv_read_status::ok) return {file_outcome::unreadable, {}};
  int aacnt = 0;
  const csv_convert_result encoded = convert_cells(input.table, encoding_conversion(key, aacnt));
  if (encoded.status == csv_convert_status::stopped) return {file_outcome::limit, {}};
  return {file_outcome::written, format_csv_table(encoded.table)};
}

output_bytes decrypt_csv_document(const std::string& path, const key_parameters& key) {
  const csv_read_result input = read_csv_table(path, csv_side::decryption);
  if (input.status != csv_read_status::ok) return {file_outcome::unreadable, {}};
  bool undecodable = false;
  const unit_conversion decode = decoding_conversion(key, undecodable);
  // Encoded texts are read as text cells; a number or boolean cell (a file
  // that the encryption side did not write) is no encoded text.
  const csv_convert_result decoded = convert_cells(
      input.table, csv_value_conversion([&](const csv_value& value) -> std::optional<std::string> {
        if (const std::string* text = std::get_if<std::string>(&value)) return decode(*text);
        undecodable = true;
        return "Error";
      }));
  return {file_outcome::written, format_csv_table(decoded.table), undecodable};
}

output_bytes encrypt_word_document(const std::string& path, const key_parameters& key) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return {file_outcome::unreadable, {}};
  int aacnt = 0;
  const paragraphs_conversion encoded =
      convert_paragraphs(input.paragraphs, encoding_conversion(key, aacnt));
  if (encoded.status == conversion_status::stopped) return {file_outcome::limit, {}};
  return word_bytes(encoded.paragraphs);
}

output_bytes decrypt_word_document(const std::string& path, const key_parameters& key) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return {file_outcome::unreadable, {}};
  bool undecodable = false;
  const paragraphs_conversion decoded =
      convert_paragraphs(input.paragraphs, decoding_conversion(key, undecodable));
  return word_bytes(decoded.paragraphs, undecodable);
}

}  // namespace

file_result encrypt_file(const std::string& path, const key_parameters& key,
                         const encoding_list& text_encodings, const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  output_bytes encrypted{file_outcome::unsupported_kind, {}};
  switch (kind_of_suffix(parts.suffix)) {
    case document_kind::text:
      encrypted = encrypt_text_document(path, key, text_encodings);
      break;
    case document_kind::csv:
      encrypted = encrypt_csv_document(path, key);
      break;
    case document_kind::word:
      encrypted = encrypt_word_document(path, key);
      break;
    case document_kind::none:
      // Refused: a copy alone would report a file as encrypted that is not.
      break;
  }
  if (encrypted.outcome != file_outcome::written) return {encrypted.outcome, {}, {}};

  // The an_ file takes a second at which the ge_ name is free as well, so
  // that both carry one timestamp; neither replaces an existing file, and
  // neither is readable by more users than the input.
  const output_slot an{parts.folder, "an_", parts.stem, parts.suffix};
  const output_slot ge{parts.folder, "ge_", parts.stem, parts.suffix};
  const published_output an_file = write_output(an, timestamp, encrypted.bytes, path, &ge);
  if (!an_file.published) return {file_outcome::write_failed, {}, {}};
  // The copy comes only after the encrypted file is in place.
  const published_output ge_file = copy_input(path, ge, an_file.timestamp);
  if (!ge_file.published) return {file_outcome::write_failed, an_file.path, {}};
  return {file_outcome::written, an_file.path, ge_file.path};
}

file_result decrypt_file(const std::string& path, const key_parameters& key,
                         const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  const std::optional<std::string> source = source_stem(parts.stem);
  if (!source) return {file_outcome::not_an_file, {}, {}};
  output_bytes decrypted{file_outcome::not_an_file, {}};
  switch (kind_of_suffix(parts.suffix)) {
    case document_kind::text:
      decrypted = decrypt_text_document(path, key);
      break;
    case document_kind::csv:
      decrypted = decrypt_csv_document(path, key);
      break;
    case document_kind::word:
      decrypted = decrypt_word_document(path, key);
      break;
    case document_kind::none:
      // Every an file has one of the three suffixes; anything else is none.
      break;
  }
  if (decrypted.outcome != file_outcome::written) return {decrypted.outcome, {}, {}};
  const output_slot fu{parts.folder, "fu_", *source, parts.suffix};
  const published_output fu_file = write_output(fu, timestamp, decrypted.bytes, path);
  if (!fu_file.published) return {file_outcome::write_failed, {}, {}};
  return {decrypted.undecodable ? file_outcome::undecodable : file_outcome::written, fu_file.path,
          {}};
}

const char* outcome_word(file_outcome outcome) {
  switch (outcome) {
    case file_outcome::written:
      return "written";
    case file_outcome::unreadable:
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
  }
  return "unknown";
}

}  // namespace tessaly
