#include "documents/text_encodings.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cipher/utf8.h"

namespace tessaly {
namespace {

// Shift_JIS and cp932 are decoded through one table per encoding. The
// tables are read out of ICU's converters once, code by code with a
// converter that stops at the first illegal sequence, and then corrected
// where ICU's data differs from how these encodings are to be read:
//
// - ICU serves both names from IBM's table 943, which swaps the control
//   bytes 0x1A, 0x1C and 0x7F; every byte 0x00 to 0x7F is ASCII here.
// - cp932 as Windows decodes it also takes the single bytes 0x80, 0xA0 and
//   0xFD to 0xFF, which ICU lacks.
// - Shift_JIS is JIS X 0208 alone: the NEC row (lead 0x87), the NEC-selected
//   and IBM rows (0xED, 0xEE, 0xFA to 0xFC), the user-defined rows (0xF0 to
//   0xF9) and the single bytes above are failures, and six codes of row 0x81
//   give the JIS characters instead of the Windows ones.

constexpr char16_t no_character = 0xFFFF;  // byte or pair not defined
constexpr char16_t lead_byte = 0xFFFE;     // single byte that starts a pair

struct double_byte_table {
  std::array<char16_t, 256> single{};
  // Indexed by (lead - 0x80) * 256 + trail; 0 where the pair is not defined
  // (no pair of either encoding decodes to U+0000).
  std::vector<char16_t> pairs = std::vector<char16_t>(128 * 256, 0);

  char16_t& pair(unsigned lead, unsigned trail) { return pairs[(lead - 0x80) * 256 + trail]; }
  char16_t pair(unsigned lead, unsigned trail) const { return pairs[(lead - 0x80) * 256 + trail]; }
};

bool is_lead(unsigned byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool is_trail(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

struct converter_closer {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The one character that ICU decodes from `bytes`, or no_character when it
// stops on an illegal sequence or gives anything else than one character.
char16_t icu_character(UConverter* converter, const char* bytes, int length) {
  UChar out[4];
  UErrorCode error = U_ZERO_ERROR;
  ucnv_reset(converter);
  int32_t written = ucnv_toUChars(converter, out, 4, bytes, length, &error);
  if (U_FAILURE(error) || written != 1) return no_character;
  return out[0];
}

// ICU's table for `icu_name`, as ICU has it: lead bytes marked in the single
// table, every defined pair of a lead and trail byte in the pair table.
double_byte_table read_icu_table(const char* icu_name) {
  double_byte_table table;
  table.single.fill(no_character);
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, converter_closer> converter(ucnv_open(icu_name, &error));
  if (U_FAILURE(error)) return table;  // no ICU data: every byte above ASCII fails
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  if (U_FAILURE(error)) return table;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (is_lead(byte)) {
      table.single[byte] = lead_byte;
      continue;
    }
    const char single = static_cast<char>(byte);
    table.single[byte] = icu_character(converter.get(), &single, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!is_trail(trail)) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char16_t c = icu_character(converter.get(), pair, 2);
      table.pair(lead, trail) = c == no_character ? 0 : c;
    }
  }
  return table;
}

void make_ascii(double_byte_table& table) {
  for (unsigned byte = 0; byte < 0x80; ++byte) table.single[byte] = static_cast<char16_t>(byte);
}

double_byte_table make_cp932_table() {
  double_byte_table table = read_icu_table("windows-932");
  make_ascii(table);
  table.single[0x80] = 0x0080;
  table.single[0xA0] = 0xF8F0;
  table.single[0xFD] = 0xF8F1;
  table.single[0xFE] = 0xF8F2;
  table.single[0xFF] = 0xF8F3;
  // The user-defined rows: 188 codes per lead byte, in order from U+E000.
  char16_t user_defined = 0xE000;
  for (unsigned lead = 0xF0; lead <= 0xF9; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (is_trail(trail)) table.pair(lead, trail) = user_defined++;
    }
  }
  return table;
}

double_byte_table make_shift_jis_table() {
  double_byte_table table = read_icu_table("Shift_JIS");
  make_ascii(table);
  for (unsigned byte : {0x80u, 0xA0u, 0xFDu, 0xFEu, 0xFFu}) table.single[byte] = no_character;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    const bool outside_jis_x_0208 =
        lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xF0 && lead <= 0xFC);
    if (!outside_jis_x_0208) continue;
    for (unsigned trail = 0; trail < 256; ++trail) table.pair(lead, trail) = 0;
  }
  table.pair(0x81, 0x60) = 0x301C;  // WAVE DASH
  table.pair(0x81, 0x61) = 0x2016;  // DOUBLE VERTICAL LINE
  table.pair(0x81, 0x7C) = 0x2212;  // MINUS SIGN
  table.pair(0x81, 0x91) = 0x00A2;  // CENT SIGN
  table.pair(0x81, 0x92) = 0x00A3;  // POUND SIGN
  table.pair(0x81, 0xCA) = 0x00AC;  // NOT SIGN
  return table;
}

const double_byte_table& table_for(text_encoding encoding) {
  static const double_byte_table cp932 = make_cp932_table();
  static const double_byte_table shift_jis = make_shift_jis_table();
  return encoding == text_encoding::cp932 ? cp932 : shift_jis;
}

std::optional<std::string> decode_double_byte(const double_byte_table& table,
                                              std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(bytes[i]);
    char16_t c = table.single[byte];
    if (c == lead_byte) {
      if (i + 1 == bytes.size()) return std::nullopt;  // a lead byte at the very end
      c = table.pair(byte, static_cast<unsigned char>(bytes[++i]));
      if (c == 0) return std::nullopt;
    } else if (c == no_character) {
      return std::nullopt;
    }
    append_utf8(c, out);
  }
  return out;
}

// Well-formed UTF-8 as the Unicode standard defines it: no overlong forms,
// no surrogates, nothing above U+10FFFF, no truncated sequence.
bool is_well_formed_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const int64_t length = static_cast<int64_t>(bytes.size());
  int64_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> decode_strict(text_encoding encoding, std::string_view bytes) {
  if (encoding == text_encoding::utf8) {
    if (!is_well_formed_utf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  return decode_double_byte(table_for(encoding), bytes);
}

std::string_view encoding_name(text_encoding encoding) {
  switch (encoding) {
    case text_encoding::utf8:
      return "UTF-8";
    case text_encoding::shift_jis:
      return "Shift_JIS";
    case text_encoding::cp932:
      return "cp932";
  }
  return {};
}

unicode_mark unicode_mark_of(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return unicode_mark::utf32_le;
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return unicode_mark::utf32_be;
  if (bytes.starts_with("\xFF\xFE")) return unicode_mark::utf16_le;
  if (bytes.starts_with("\xFE\xFF")) return unicode_mark::utf16_be;
  return unicode_mark::none;
}

std::optional<std::string> decode_marked_unicode(unicode_mark form, std::string_view bytes) {
  const bool wide = form == unicode_mark::utf32_le || form == unicode_mark::utf32_be;
  const bool little = form == unicode_mark::utf16_le || form == unicode_mark::utf32_le;
  const std::size_t width = wide ? 4 : 2;
  if (form == unicode_mark::none || bytes.size() % width != 0) return std::nullopt;
  const auto unit_at = [&](std::size_t at) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[at + (little ? width - 1 - k : k)]);
      unit = (unit << 8) | byte;
    }
    return unit;
  };
  const auto is_high = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto is_low = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += width) {
    char32_t c = unit_at(at);
    if (!wide && is_high(c) && at + width < bytes.size() && is_low(unit_at(at + width))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit_at(at + width) - 0xDC00);
      at += width;
    } else if (is_high(c) || is_low(c) || c > 0x10FFFF) {
      return std::nullopt;
    }
    append_utf8(c, out);
  }
  return out;
}

}  // namespace tessaly
