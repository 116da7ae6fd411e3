#include "flows/file_routines.h"

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "documents/csv_table.h"
#include "documents/file_io.h"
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

file_outcome written_or_failed(text_write_status status) {
  // A text that the system code page cannot hold is not written at all; for
  // the run it is a write that failed.
  return status == text_write_status::ok ? file_outcome::written : file_outcome::write_failed;
}

// A text file is one unit: its whole text, line breaks included.
file_outcome encrypt_text_document(const std::string& path, const key_parameters& key,
                                   const encoding_list& encodings, const std::string& an_path) {
  text_read_result input = read_text_file(path, encodings);
  // A file too large to read cannot hold a document within the limit.
  if (input.status == text_read_status::too_large) return file_outcome::limit;
  if (input.status != text_read_status::ok) return file_outcome::unreadable;
  int aacnt = 0;
  encode_result encoded = encode_text(input.text, key, aacnt);
  if (encoded.status == encode_status::limit_error) return file_outcome::limit;
  // The digits of the encoded text, or "0" for an empty text.
  return written_or_failed(write_text_file(an_path, encoded.digits));
}

file_outcome decrypt_text_document(const std::string& path, const key_parameters& key,
                                   const std::string& fu_path) {
  text_read_result input = read_text_file(path, {text_encoding::utf8});
  // Too large for an encoded text, so it is no readable an file.
  if (input.status != text_read_status::ok) return file_outcome::unreadable;
  bool undecodable = false;
  std::optional<std::string> text =
      decoding_conversion(key, undecodable)(std::string(without_surrounding_white_space(input.text)));
  file_outcome outcome = written_or_failed(write_text_file(fu_path, *text));
  if (outcome == file_outcome::written && undecodable) return file_outcome::undecodable;
  return outcome;
}

// What the converted table's write gave, as an outcome of the file.
file_outcome outcome_of(csv_convert_write_status status) {
  switch (status) {
    case csv_convert_write_status::written:
      return file_outcome::written;
    case csv_convert_write_status::stopped:
      return file_outcome::limit;
    case csv_convert_write_status::write_failed:
      break;
  }
  return file_outcome::write_failed;
}

// Every present cell is one unit, row by row and left to right; missing cells
// stay missing and add nothing to the total. The cells are converted as they
// are written, so the converted table is never held whole.
file_outcome encrypt_csv_document(const std::string& path, const key_parameters& key,
                                  const std::string& an_path) {
  const csv_read_result input = read_csv_table(path, csv_side::encryption);
  // The reader stopped keeping cells once their texts passed the limit.
  if (input.status == csv_read_status::over_limit) return file_outcome::limit;
  if (input.status != csv_read_status::ok) return file_outcome::unreadable;
  int aacnt = 0;
  const unit_conversion encode = encoding_conversion(key, aacnt);
  return outcome_of(convert_and_write_csv_table(
      an_path, input.table, [&](const csv_value& value) { return encode(cell_text(value)); }));
}

file_outcome decrypt_csv_document(const std::string& path, const key_parameters& key,
                                  const std::string& fu_path) {
  const csv_read_result input = read_csv_table(path, csv_side::decryption);
  if (input.status != csv_read_status::ok) return file_outcome::unreadable;
  bool undecodable = false;
  const unit_conversion decode = decoding_conversion(key, undecodable);
  // Encoded texts are read as text cells; a number or boolean cell (a file
  // that the encryption side did not write) is no encoded text.
  const file_outcome outcome = outcome_of(convert_and_write_csv_table(
      fu_path, input.table, [&](const csv_value& value) -> std::optional<std::string> {
        if (const std::string* text = std::get_if<std::string>(&value)) return decode(*text);
        undecodable = true;
        return "Error";
      }));
  if (outcome == file_outcome::written && undecodable) return file_outcome::undecodable;
  return outcome;
}

file_outcome outcome_of(word_write_status status) {
  switch (status) {
    case word_write_status::ok:
      return file_outcome::written;
    case word_write_status::too_large:
      // A document whose output could not be read back is refused like a
      // CSV table past its bound: as too large to carry.
      return file_outcome::unreadable;
    case word_write_status::unrepresentable:
      // A decoded text that XML cannot carry (a control character) is not
      // written at all; for the run it is a write that failed.
    case word_write_status::write_failed:
      break;
  }
  return file_outcome::write_failed;
}

file_outcome encrypt_word_document(const std::string& path, const key_parameters& key,
                                   const std::string& an_path) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return file_outcome::unreadable;
  int aacnt = 0;
  const paragraphs_conversion encoded =
      convert_paragraphs(input.paragraphs, encoding_conversion(key, aacnt));
  if (encoded.status == conversion_status::stopped) return file_outcome::limit;
  return outcome_of(write_paragraphs(an_path, encoded.paragraphs));
}

file_outcome decrypt_word_document(const std::string& path, const key_parameters& key,
                                   const std::string& fu_path) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return file_outcome::unreadable;
  bool undecodable = false;
  const paragraphs_conversion decoded =
      convert_paragraphs(input.paragraphs, decoding_conversion(key, undecodable));
  const file_outcome outcome = outcome_of(write_paragraphs(fu_path, decoded.paragraphs));
  if (outcome == file_outcome::written && undecodable) return file_outcome::undecodable;
  return outcome;
}

// Runs one routine so that nothing it throws leaves it. Memory that runs out
// is the usual reason; any other exception of the standard library counts
// the same. The outputs are complete or absent all the same: a temporary
// file is removed while the exception unwinds.
template <typename Routine>
file_result without_exceptions(Routine&& routine) noexcept {
  try {
    return routine();
  } catch (...) {
    return {file_outcome::out_of_memory, {}, {}};
  }
}

file_result encrypt_file_throwing(const std::string& path, const key_parameters& key,
                                  const encoding_list& text_encodings,
                                  const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  const std::string an_path = output_name(parts.folder, "an_", parts.stem, timestamp, parts.suffix);
  file_outcome outcome = file_outcome::unsupported_kind;
  switch (kind_of_suffix(parts.suffix)) {
    case document_kind::text:
      outcome = encrypt_text_document(path, key, text_encodings, an_path);
      break;
    case document_kind::csv:
      outcome = encrypt_csv_document(path, key, an_path);
      break;
    case document_kind::word:
      outcome = encrypt_word_document(path, key, an_path);
      break;
    case document_kind::none:
      // Refused: a copy alone would report a file as encrypted that is not.
      break;
  }
  if (outcome != file_outcome::written) return {outcome, {}, {}};
  // The copy comes only after the encrypted file is in place.
  const std::string ge_path = output_name(parts.folder, "ge_", parts.stem, timestamp, parts.suffix);
  if (!copy_input(path, ge_path)) return {file_outcome::write_failed, an_path, {}};
  return {file_outcome::written, an_path, ge_path};
}

file_result decrypt_file_throwing(const std::string& path, const key_parameters& key,
                                  const std::string& timestamp) {
  const path_parts parts = split_input_path(path);
  const std::optional<std::string> source = source_stem(parts.stem);
  if (!source) return {file_outcome::not_an_file, {}, {}};
  const std::string fu_path = output_name(parts.folder, "fu_", *source, timestamp, parts.suffix);
  file_outcome outcome = file_outcome::not_an_file;
  switch (kind_of_suffix(parts.suffix)) {
    case document_kind::text:
      outcome = decrypt_text_document(path, key, fu_path);
      break;
    case document_kind::csv:
      outcome = decrypt_csv_document(path, key, fu_path);
      break;
    case document_kind::word:
      outcome = decrypt_word_document(path, key, fu_path);
      break;
    case document_kind::none:
      // Every an file has one of the three suffixes; anything else is none.
      break;
  }
  const bool written = outcome == file_outcome::written || outcome == file_outcome::undecodable;
  return {outcome, written ? fu_path : std::string(), {}};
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
