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

// Reads, decodes and parses the file under one encoding, piece by piece.
// Nothing when the encoding does not decode it (or the file cannot be read).
struct parse_attempt {
  std::optional<csv_parse_result> parsed;
  std::uint64_t file_size = 0;
};

parse_attempt parse_as(const std::string& path, text_encoding encoding, csv_side side) {
  csv_table_builder builder(side);
  std::string pending;  // bytes read but not yet decoded
  bool at_start = true;
  bool decodes = true;
  const auto decode_and_feed = [&](std::size_t length) {
    const std::optional<std::string> text =
        decode_strict(encoding, std::string_view(pending).substr(0, length));
    if (!text) return false;
    builder.feed(*text);
    pending.erase(0, length);
    return true;
  };
  const pieces_result read = read_file_in_pieces(path, piece_size, [&](std::string_view piece) {
    pending += piece;
    if (at_start) {
      if (pending.size() < utf8_byte_order_mark.size()) return true;
      // The byte-order mark is no part of the first cell.
      if (encoding == text_encoding::utf8 && pending.starts_with(utf8_byte_order_mark)) {
        pending.erase(0, utf8_byte_order_mark.size());
      }
      at_start = false;
    }
    decodes = decode_and_feed(decodable_length(pending, piece.size()));
    // After a structural failure the rest is not read: the caller gives up
    // on every encoding then.
    return decodes && !builder.failed();
  });
  parse_attempt attempt;
  attempt.file_size = read.bytes_read;
  if (read.status != read_status::ok) return attempt;
  if (decodes && !builder.failed()) decodes = decode_and_feed(pending.size());
  if (decodes) attempt.parsed = builder.finish();
  return attempt;
}

}  // namespace

csv_read_result read_csv_table(const std::string& path, csv_side side) {
  csv_read_result result;
  const encoding_list& encodings =
      side == csv_side::encryption ? csv_encryption_order : encrypted_file_order;
  for (text_encoding encoding : encodings) {
    parse_attempt attempt = parse_as(path, encoding, side);
    if (!attempt.parsed) continue;
    csv_parse_result& parsed = *attempt.parsed;
    switch (parsed.status) {
      case csv_parse_status::ok:
        // Checked before anything is converted or written.
        if (parsed.table.written_size_bound > csv_written_size_limit(attempt.file_size)) {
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
        // The field syntax lives in bytes below 0x40, which every encoding of
        // the list reads alike: the same failure would recur under the next.
        return result;
    }
  }
  return result;
}

}  // namespace tessaly
