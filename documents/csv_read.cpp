#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "documents/csv_table.h"
#include "documents/csv_table_builder.h"
#include "documents/file_io.h"
#include "documents/text_encodings.h"

namespace tessaly {

namespace {

constexpr std::size_t piece_size = std::size_t{1} << 16;
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// How much of `bytes` can be decoded now, given that only its last
// `new_bytes` came since the last call. A piece ends right after a byte
// below 0x40: in UTF-8, Shift_JIS and cp932 such a byte is a character of
// its own and never the trail byte of another, so the pieces decode exactly
// as the whole would. A run without any such byte waits for the next piece;
// the bytes that waited hold none, so only the new ones are searched.
std::size_t decodable_length(std::string_view bytes, std::size_t new_bytes) {
  const std::size_t searched_from = bytes.size() - std::min(new_bytes, bytes.size());
  for (std::size_t end = bytes.size(); end > searched_from; --end) {
    if (static_cast<unsigned char>(bytes[end - 1]) < 0x40) return end;
  }
  return 0;
}

// Decodes and parses the bytes of a file under one encoding as they come,
// piece by piece.
class encoding_attempt {
 public:
  encoding_attempt(text_encoding encoding, csv_side side) : encoding_(encoding), builder_(side) {}

  // Takes the next bytes; false once they do not decode or the text can no
  // longer make a table, after which more bytes change nothing.
  bool feed(std::string_view piece) {
    if (!live()) return false;
    pending_ += piece;
    if (at_start_) {
      if (pending_.size() < utf8_byte_order_mark.size()) return true;
      // The byte-order mark is no part of the first cell.
      if (encoding_ == text_encoding::utf8 && pending_.starts_with(utf8_byte_order_mark)) {
        pending_.erase(0, utf8_byte_order_mark.size());
      }
      at_start_ = false;
    }
    decodes_ = decode_and_feed(decodable_length(pending_, piece.size()));
    return live();
  }

  // The field syntax lives in bytes below 0x40, which every encoding of the
  // lists reads alike: a text that failed so would fail under the next too.
  bool structure_failed() const { return builder_.failed(); }

  // After the last byte: the table, or nothing when the bytes do not decode.
  std::optional<csv_parse_result> finish() {
    if (live()) decodes_ = decode_and_feed(pending_.size());
    if (!decodes_) return std::nullopt;
    return builder_.finish();
  }

 private:
  bool live() const { return decodes_ && !builder_.failed(); }

  bool decode_and_feed(std::size_t length) {
    const std::optional<std::string> text =
        decode_strict(encoding_, std::string_view(pending_).substr(0, length));
    if (!text) return false;
    builder_.feed(*text);
    pending_.erase(0, length);
    return true;
  }

  text_encoding encoding_;
  csv_table_builder builder_;
  std::string pending_;  // bytes taken but not yet decoded
  bool at_start_ = true;
  bool decodes_ = true;
};

// What the table of a decoded file gives, once its size is known.
csv_read_result settled(csv_parse_result parsed, std::uint64_t file_size) {
  csv_read_result result;
  switch (parsed.status) {
    case csv_parse_status::ok:
      // Checked before anything is converted or written.
      if (parsed.table.written_size_bound > csv_written_size_limit(file_size)) {
        result.status = csv_read_status::too_large;
        return result;
      }
      result.status = csv_read_status::ok;
      result.table = std::move(parsed.table);
      return result;
    case csv_parse_status::over_limit:
      result.status = csv_read_status::over_limit;
      return result;
    case csv_parse_status::no_record:
    case csv_parse_status::longer_record:
    case csv_parse_status::unclosed_quote:
      return result;
  }
  return result;
}

}  // namespace

csv_read_result read_csv_table(const std::string& path, csv_side side) {
  const encoding_list& encodings =
      side == csv_side::encryption ? csv_encryption_order : encrypted_file_order;
  for (text_encoding encoding : encodings) {
    encoding_attempt attempt(encoding, side);
    const pieces_result read = read_file_in_pieces(
        path, piece_size, [&](std::string_view piece) { return attempt.feed(piece); });
    // Only bytes that do not decode move on to the next encoding: a file
    // that could not be opened or read whole is unreadable, since the next
    // encoding would decode other bytes than those of the file.
    if (read.status != read_status::ok) {
      csv_read_result failed;
      failed.status = csv_read_status::cannot_read;
      return failed;
    }
    if (std::optional<csv_parse_result> parsed = attempt.finish()) {
      return settled(std::move(*parsed), read.bytes_read);
    }
  }
  return {};
}

}  // namespace tessaly
