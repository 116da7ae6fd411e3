#include "documents/text_file.h"

#include "documents/file_io.h"

namespace tessaly {
namespace {

std::string with_crlf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string with_lf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

text_read_result read_text_file(const std::string& path, const encoding_list& encodings) {
  read_result file = read_whole_file(path, text_file_size_bound);
  if (file.status == read_status::too_large) return {text_read_status::too_large, {}};
  if (file.status != read_status::ok) return {text_read_status::cannot_read, {}};
  // A UTF-16 or UTF-32 mark (Notepad's "Unicode") names the file's form;
  // the encodings of the list would only misread it.
  if (const unicode_mark mark = unicode_mark_of(file.bytes); mark != unicode_mark::none) {
    std::optional<std::string> text = decode_marked_unicode(mark, file.bytes);
    if (!text) return {text_read_status::unreadable, {}};
    return {text_read_status::ok, with_lf_line_ends(*text)};
  }
  for (text_encoding encoding : encodings) {
    if (auto text = decode_strict(encoding, file.bytes)) {
      return {text_read_status::ok, with_lf_line_ends(*text)};
    }
  }
  return {text_read_status::unreadable, {}};
}

std::string utf8_with_byte_order_mark(std::string_view text) {
  // A text that begins with U+FEFF (read from a marked UTF-8 file) already
  // carries its mark: a second one would come back as an extra character.
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.substr(0, mark.size()) == mark) return std::string(text);
  return std::string(mark) + std::string(text);
}

std::optional<std::string> code_page_or_marked_utf8(std::string_view text) {
  if (std::optional<std::string> bytes = encode_system_code_page(text)) return bytes;
  // The code page lacks a character: UTF-8, marked so that editors and this
  // program's readers take it as such.
  if (!decode_strict(text_encoding::utf8, text)) return std::nullopt;
  return utf8_with_byte_order_mark(text);
}

std::optional<std::string> text_file_bytes(const std::string& text) {
  return code_page_or_marked_utf8(with_crlf_line_ends(text));
}

published_output write_text_file(const output_slot& slot, const std::string& timestamp,
                                 const std::string& text, const std::string& permissions_of,
                                 const output_slot* partner) {
  const std::optional<std::string> bytes = text_file_bytes(text);
  if (!bytes) return {};
  return write_output(slot, timestamp, *bytes, permissions_of, partner);
}

}  // namespace tessaly
