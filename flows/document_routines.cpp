#include "flows/document_routines.h"

#include "cipher/unit_cipher.h"
#include "documents/csv_table.h"
#include "documents/text_file.h"
#include "documents/unit_conversion.h"
#include "documents/word_document.h"

namespace tessaly {
namespace {

// The encoder as the unit conversion of one document: `aacnt` is that
// document's character total, set to 0 by the caller before the first unit.
unit_conversion encoding_conversion(const key_parameters& key, int& aacnt) {
  return [&key, &aacnt](const std::string& unit) -> std::optional<std::string> {
    encode_result encoded = encode_unit(unit, key, aacnt);
    if (encoded.status == encode_status::limit_error) return std::nullopt;
    return encoded.digits;
  };
}

// The units of one document that stand as "Error", and the protected key
// that the first of them named, if any: what the user needs to read them.
struct undecodable_units {
  bool any = false;
  std::string key_id;
};

// The decoder as the unit conversion of one document. A unit that is no
// encoded text under this key becomes "Error" in its place and is noted in
// `undecodable`, so that the file is not reported as plain success.
unit_conversion decoding_conversion(const key_parameters& key, undecodable_units& undecodable) {
  return [&key, &undecodable](const std::string& unit) -> std::optional<std::string> {
    unit_decode_result decoded = decode_unit(unit, key);
    if (decoded.status == decode_status::invalid) {
      if (!undecodable.any || undecodable.key_id.empty()) undecodable.key_id = decoded.key_id;
      undecodable.any = true;
    }
    return std::move(decoded.text);
  };
}

// A file that could not be opened or read (held shut by another program, an
// I/O error), as opposed to one read but not understood.
document_output not_read() {
  document_output output{file_outcome::unreadable};
  output.not_read = true;
  return output;
}

document_output staged(bool write_ok, const undecodable_units& undecodable = {}) {
  return {write_ok ? file_outcome::written : file_outcome::write_failed, undecodable.any,
          undecodable.key_id};
}

document_output stage_text(staged_file& out, const std::string& text,
                           const undecodable_units& undecodable = {}) {
  std::optional<std::string> bytes = text_file_bytes(text);
  // Only a text that is no UTF-8 at all has no bytes; for the run it is a
  // write that failed.
  if (!bytes) return {file_outcome::write_failed};
  return staged(out.write(*bytes), undecodable);
}

document_output stage_word(staged_file& out, const paragraph_list& paragraphs,
                           const undecodable_units& undecodable = {}) {
  std::string bytes;
  switch (build_paragraphs_package(paragraphs, bytes)) {
    case word_write_status::ok:
      return staged(out.write(bytes), undecodable);
    case word_write_status::not_loaded:
      return {file_outcome::program_damaged};
    case word_write_status::too_large:
      // A document whose output could not be read back is refused like a
      // CSV table past its bound: as too large to carry.
      return {file_outcome::unreadable};
    case word_write_status::unrepresentable:
      // A decoded text that XML cannot carry (a control character) is not
      // written at all; for the run it is a write that failed.
    case word_write_status::write_failed:
      break;
  }
  return {file_outcome::write_failed};
}

// Why a Word document was not read, as an outcome of the file: the
// document's fault, or the program's.
file_outcome word_read_outcome(word_read_status status) {
  return status == word_read_status::not_loaded ? file_outcome::program_damaged
                                                : file_outcome::unreadable;
}

// What the converted table's write gave, as an outcome of the file.
document_output staged(csv_convert_write_status status, const undecodable_units& undecodable = {}) {
  switch (status) {
    case csv_convert_write_status::written:
      return {file_outcome::written, undecodable.any, undecodable.key_id};
    case csv_convert_write_status::stopped:
      return {file_outcome::limit};
    case csv_convert_write_status::write_failed:
      break;
  }
  return {file_outcome::write_failed};
}

}  // namespace

// A text file is one unit: its whole text, line breaks included.
document_output encrypt_text_document(const std::string& path, const key_parameters& key,
                                      const encoding_list& encodings, staged_file& out) {
  text_read_result input = read_text_file(path, encodings);
  // A file too large to read cannot hold a document within the limit.
  if (input.status == text_read_status::too_large) return {file_outcome::limit};
  if (input.status == text_read_status::cannot_read) return not_read();
  if (input.status != text_read_status::ok) return {file_outcome::unreadable};
  int aacnt = 0;
  encode_result encoded = encode_unit(input.text, key, aacnt);
  if (encoded.status == encode_status::limit_error) return {file_outcome::limit};
  // The digits of the encoded text, or "0" for an empty text.
  return stage_text(out, encoded.digits);
}

document_output decrypt_text_document(const std::string& path, const key_parameters& key,
                                      staged_file& out) {
  text_read_result input = read_text_file(path, encrypted_file_order);
  // Too large for an encoded text, so it is no readable an file.
  if (input.status != text_read_status::ok) return {file_outcome::unreadable};
  undecodable_units undecodable;
  std::optional<std::string> text = decoding_conversion(
      key, undecodable)(std::string(without_surrounding_white_space(input.text)));
  return stage_text(out, *text, undecodable);
}

// Every present cell is one unit, row by row and left to right; missing cells
// stay missing and add nothing to the total. The cells are converted as they
// are written, so the converted table is never held whole.
document_output encrypt_csv_document(const std::string& path, const key_parameters& key,
                                     const encoding_list&, staged_file& out) {
  const csv_read_result input = read_csv_table(path, csv_side::encryption);
  // The reader stopped keeping cells once their texts passed the limit.
  if (input.status == csv_read_status::over_limit) return {file_outcome::limit};
  if (input.status == csv_read_status::cannot_read) return not_read();
  if (input.status != csv_read_status::ok) return {file_outcome::unreadable};
  int aacnt = 0;
  const unit_conversion encode = encoding_conversion(key, aacnt);
  return staged(convert_and_format_csv_table(
      input.table, [&](const csv_value& value) { return encode(cell_text(value)); },
      [&](std::string_view piece) { return out.write(piece); }));
}

document_output decrypt_csv_document(const std::string& path, const key_parameters& key,
                                     staged_file& out) {
  const csv_read_result input = read_csv_table(path, csv_side::decryption);
  if (input.status != csv_read_status::ok) return {file_outcome::unreadable};
  undecodable_units undecodable;
  const unit_conversion decode = decoding_conversion(key, undecodable);
  // Encoded texts are read as text cells; a number or boolean cell (a file
  // that the encryption side did not write) is no encoded text.
  const csv_convert_write_status status = convert_and_format_csv_table(
      input.table,
      [&](const csv_value& value) -> std::optional<std::string> {
        if (const std::string* text = std::get_if<std::string>(&value)) return decode(*text);
        undecodable.any = true;
        return "Error";
      },
      [&](std::string_view piece) { return out.write(piece); });
  return staged(status, undecodable);
}

document_output encrypt_word_document(const std::string& path, const key_parameters& key,
                                      const encoding_list&, staged_file& out) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return {word_read_outcome(input.status)};
  int aacnt = 0;
  const paragraphs_conversion encoded =
      convert_paragraphs(input.paragraphs, encoding_conversion(key, aacnt));
  if (encoded.status == conversion_status::stopped) return {file_outcome::limit};
  return stage_word(out, encoded.paragraphs);
}

document_output decrypt_word_document(const std::string& path, const key_parameters& key,
                                      staged_file& out) {
  const word_read_result input = read_paragraphs(path);
  if (input.status != word_read_status::ok) return {word_read_outcome(input.status)};
  undecodable_units undecodable;
  const paragraphs_conversion decoded =
      convert_paragraphs(input.paragraphs, decoding_conversion(key, undecodable));
  return stage_word(out, decoded.paragraphs, undecodable);
}

}  // namespace tessaly
