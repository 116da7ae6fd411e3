// Protected units: a text of 1 to 100 characters sealed with AES-256-SIV
// under the protected key, written as 1001 digits that hold no 9 (the digit
// cipher's units hold every digit at least 19 times, so the two kinds are
// told apart by their nines alone). Pure; any thread.
//
//   digits 0..2     "801": protected, format version 1
//   digits 3..1000  the 395-byte number KID | TAG | C in base 9 (cipher/base9.h)
//   TAG | C         AES-SIV of P with the associated data "801", then KID
//   P (375 bytes)   the count of characters, 100 fields of 21 bits with the
//                   code points in order, zero bits to the end
#pragma once

#include <string>
#include <string_view>

#include "cipher/protected_key.h"

namespace tessaly {

inline constexpr std::size_t protected_character_limit = 100;

// The unit of `code_points` (1 to 100 Unicode scalar values) under `key`;
// empty when the count is out of range, a value is no scalar value, or the
// library fails.
std::string seal_protected_unit(std::u32string_view code_points, const protected_key& key);

enum class protected_open_status {
  opened,         // text holds the unit's text (UTF-8)
  damaged,        // no protected unit of version 1: a 9, a wrong length, a value
                  // out of range, a tag that does not fit, a wrong count or field
  later_version,  // "802" to "888": made by a later version of the program
  other_key,      // sealed with another protected key, whose id key_id names
  no_key,         // sealed with a protected key (key_id) while none is loaded
};

struct protected_open_result {
  protected_open_status status;
  std::string text;    // when opened
  std::string key_id;  // other_key and no_key: the 8 hex digits of the unit's key
};

// Opens a 1001-digit protected unit with `key`, which may be null (no
// protected key loaded). The checks go in this order and the first failure
// names the result: no 9, the header, the value's range, the key id, the tag,
// then the count and the fields.
protected_open_result open_protected_unit(std::string_view unit, const protected_key* key);

}  // namespace tessaly
