// The source stem of an an_ file's name, found by a matcher of its own for
// the name's pattern "an_(.+?)_\d{4}-\d{2}" (the first match, "." stops only
// at LF, \d is every character of category Nd). It needs nothing of ICU but
// the character properties of its common library, which the programs load
// at start-up anyway, so that sorting names never waits for a module.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "documents/paths.h"

namespace tessaly {
namespace {

// One character of the stem and the byte at which it begins. Bytes that are
// no UTF-8 are one character each of no class (as U+FFFD is to a regular
// expression over UTF-8): they match "." and nothing else. Every ASCII byte
// is a character of its own, so a match begins and ends between bytes that
// stay as they are.
struct character {
  UChar32 code;
  std::size_t offset;
};

std::vector<character> characters_of(std::string_view stem) {
  std::vector<character> out;
  out.reserve(stem.size() + 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stem.data());
  const auto length = static_cast<int32_t>(stem.size());
  int32_t i = 0;
  while (i < length) {
    const auto offset = static_cast<std::size_t>(i);
    UChar32 code = 0;
    U8_NEXT(bytes, i, length, code);  // a negative code: not UTF-8
    out.push_back({code, offset});
  }
  out.push_back({U_SENTINEL, stem.size()});  // the end, which matches nothing
  return out;
}

bool is_digit(UChar32 code) { return code >= 0 && u_charType(code) == U_DECIMAL_DIGIT_NUMBER; }

// "_\d{4}-\d{2}" at `at` (the end sentinel keeps every index in range, since
// it matches no part of the tail).
bool tail_at(const std::vector<character>& text, std::size_t at) {
  static constexpr char shape[] = "_dddd-dd";
  for (std::size_t k = 0; k + 1 < sizeof shape; ++k) {
    if (at + k >= text.size()) return false;
    const UChar32 code = text[at + k].code;
    if (shape[k] == 'd' ? !is_digit(code) : code != static_cast<UChar32>(shape[k])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> source_stem(std::string_view stem) {
  const std::vector<character> text = characters_of(stem);
  const std::size_t count = text.size() - 1;  // without the sentinel
  // Leftmost start first; at each start the shortest run of one character
  // or more, without LF, that the tail follows.
  for (std::size_t start = 0; start + 3 <= count; ++start) {
    if (text[start].code != 'a' || text[start + 1].code != 'n' || text[start + 2].code != '_') {
      continue;
    }
    const std::size_t run = start + 3;
    for (std::size_t end = run + 1; end <= count && text[end - 1].code != '\n'; ++end) {
      if (tail_at(text, end)) {
        return std::string(stem.substr(text[run].offset, text[end].offset - text[run].offset));
      }
    }
  }
  return std::nullopt;
}

}  // namespace tessaly
