#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "documents/csv_table.h"
#include "documents/csv_table_builder.h"
#include "documents/file_io.h"
#include "documents/text_encodings.h"

namespace tessaly {

namespace {

constexpr std::size_t piece_size = std::size_t{1} << 16;

// Where the next piece of `bytes` ends. A piece ends right after a byte below
// 0x40: in UTF-8, Shift_JIS and cp932 such a byte is a character of its own
// and never the trail byte of another, so the pieces decode exactly as the
// whole would. Only a run without any such byte is taken whole.
std::size_t piece_end(std::string_view bytes) {
  if (bytes.size() <= piece_size) return bytes.size();
  for (std::size_t end = piece_size; end > 0; --end) {
    if (static_cast<unsigned char>(bytes[end - 1]) < 0x40) return end;
  }
  for (std::size_t end = piece_size + 1; end <= bytes.size(); ++end) {
    if (static_cast<unsigned char>(bytes[end - 1]) < 0x40) return end;
  }
  return bytes.size();
}

// Decodes and parses `bytes` under one encoding. Nothing when the encoding
// does not decode them.
std::optional<csv_parse_result> parse_as(text_encoding encoding, std::string_view bytes,
                                         csv_side side) {
  if (encoding == text_encoding::utf8 && bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);  // the byte-order mark is no part of the first cell
  }
  csv_table_builder builder(side);
  while (!bytes.empty() && !builder.failed()) {
    const std::size_t end = piece_end(bytes);
    const std::optional<std::string> text = decode_strict(encoding, bytes.substr(0, end));
    if (!text) return std::nullopt;
    builder.feed(*text);
    bytes.remove_prefix(end);
  }
  // After a structural failure the rest is not decoded: the caller gives up
  // on every encoding then.
  return builder.finish();
}

}  // namespace

csv_read_result read_csv_table(const std::string& path, csv_side side) {
  csv_read_result result;
  // No bound of its own: a file of any size is read and judged by its content
  // (the encryption side keeps no more than the limit's worth of cells).
  constexpr std::uint64_t no_bound = std::numeric_limits<std::size_t>::max() / 4;
  const read_result file = read_whole_file(path, no_bound);
  if (file.status != read_status::ok) return result;

  const encoding_list encodings =
      side == csv_side::encryption
          ? encoding_list{text_encoding::utf8, text_encoding::shift_jis, text_encoding::cp932}
          : encoding_list{text_encoding::utf8};
  for (text_encoding encoding : encodings) {
    std::optional<csv_parse_result> parsed = parse_as(encoding, file.bytes, side);
    if (!parsed) continue;
    switch (parsed->status) {
      case csv_parse_status::ok:
        result.status = csv_read_status::ok;
        result.table = std::move(parsed->table);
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
