#include "cli/unit_input.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "cipher/utf8.h"
#include "documents/text_encodings.h"
#include "documents/text_file.h"

namespace tessaly {
namespace {

// A UTF-16 unit takes at most 3 bytes of UTF-8 (a character above U+FFFF
// takes 4 for its 2 units), so a text within the limit is at most this long.
// The most bytes that decode reads, white space around the digits included:
// far more than any file or paste holds around 1001 digits.
constexpr std::uint64_t longest_encoded_input = std::uint64_t{1} << 20;

constexpr std::size_t longest_text_unit = 3 * static_cast<std::size_t>(document_character_limit);
constexpr std::size_t longest_character = 4;

// Reads up to `size` bytes; fewer only at the end of the input.
std::size_t read_up_to(std::istream& in, char* data, std::size_t size) {
  in.read(data, static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount());
}

}  // namespace

unit_input read_text_unit(std::istream& in) {
  unit_input input;
  // One whole character past the longest unit tells a text too long from
  // one with a broken character there.
  const std::size_t wanted = longest_text_unit + longest_character + 1;
  input.bytes.resize(wanted);
  input.bytes.resize(read_up_to(in, input.bytes.data(), wanted));
  if (in.bad()) {
    input.bytes.clear();
    return input;
  }
  std::string_view text = input.bytes;
  const bool cut_short = text.size() == wanted;
  if (cut_short) text = text.substr(0, whole_characters_length(text.substr(0, wanted - 1)));
  if (!decode_strict(text_encoding::utf8, text)) {
    input.status = unit_input_status::invalid_utf8;
  } else {
    // Past the longest unit, valid UTF-8 holds more than 100 units.
    input.status = cut_short ? unit_input_status::too_long : unit_input_status::ok;
  }
  if (input.status != unit_input_status::ok) {
    input.bytes.clear();
  } else {
    // Line ends as a text file's: a pipe on Windows gives CR LF, an old Mac
    // editor CR, and each is one line break. The text only gets shorter, so the
    // bound above still holds.
    input.bytes = with_lf_line_ends(input.bytes);
  }
  return input;
}

unit_input read_encoded_unit(std::istream& in) {
  unit_input input;
  std::string& unit = input.bytes;
  std::size_t pending_space = 0;  // white space after the unit so far
  std::uint64_t total = 0;
  char chunk[4096];
  for (;;) {
    const std::size_t got = read_up_to(in, chunk, sizeof chunk);
    if (in.bad()) {
      unit.clear();
      return input;
    }
    if (got == 0) break;
    // White space around the unit is bounded too, so that an endless input
    // of it ends.
    total += got;
    if (total > longest_encoded_input) {
      unit.clear();
      input.status = unit_input_status::too_long;
      return input;
    }
    for (std::size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (is_white_space_around_digits(c)) {
        if (!unit.empty()) ++pending_space;
        continue;
      }
      if (unit.size() + pending_space + 1 > encoded_text_length) {
        input.status = unit_input_status::too_long;
        return input;
      }
      // White space inside the unit stays part of it (and makes it no
      // encoded text); which white space it was does not matter then.
      unit.append(pending_space, ' ');
      pending_space = 0;
      unit.push_back(c);
      if (unit == "E") {
        input.status = unit_input_status::ok;
        return input;
      }
    }
  }
  input.status = unit_input_status::ok;
  return input;
}

}  // namespace tessaly
