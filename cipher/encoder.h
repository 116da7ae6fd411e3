// The encoder: one text unit to an encoded text of exactly 1001 digits,
// under the per-document limit of 100 characters. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "cipher/key_parameters.h"

namespace tessaly {

inline constexpr int encoded_text_length = 1001;
inline constexpr int document_character_limit = 100;

enum class encode_status {
  encoded,       // digits holds the 1001-digit encoded text
  empty_marker,  // the unit was empty; digits holds "0"
  limit_error,   // the document total passed 100; digits is empty
};

struct encode_result {
  encode_status status;
  std::string digits;
};

// `unit` is UTF-8. Its length n counts UTF-16 code units, so a character
// above U+FFFF counts 2 and travels as a surrogate pair. `aacnt` is the
// document character total: n is added to it first, also when the unit is
// then refused. Each maximal ill-formed UTF-8 byte sequence is read as one
// U+FFFD (callers hand in text they have decoded strictly). The interleave
// schedule for (n, tobisu) is built on first use and shared afterwards.
encode_result encode_text(std::string_view unit, const key_parameters& key, int& aacnt);

}  // namespace tessaly
