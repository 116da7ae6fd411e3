// One text unit through the cipher of the program's mode: the digit cipher
// (cipher/encoder.h, cipher/decoder.h), or in protected mode the sealed
// units of cipher/protected_unit.h. Decoding reads both kinds in any mode,
// told apart by their nines. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "cipher/decoder.h"
#include "cipher/encoder.h"
#include "cipher/key_parameters.h"

namespace tessaly {

enum class unit_kind {
  protected_unit,     // 1001 digits without a 9
  digit_cipher_unit,  // 1001 digits with 19 or more nines, or anything that is no
                      // 1001 digits (the digit cipher's decoder judges those)
  damaged,            // 1001 digits with 1 to 18 nines: neither kind
};

// Every digit-cipher unit holds each digit at least 19 times: its fillers
// complete the levels 0 to 18.
inline constexpr int fewest_nines_of_digit_cipher = 19;

unit_kind kind_of_unit(std::string_view unit);

// As encode_text (the same limit, counting, empty marker "0" and U+FFFD for
// ill-formed UTF-8), sealed with key.protection when it is set. Throws
// std::bad_alloc when memory runs out, in the library too.
encode_result encode_unit(std::string_view unit, const key_parameters& key, int& aacnt);

// Why a unit is undecodable, beyond the digit cipher's own refusal.
enum class unit_refusal {
  none,                 // decoded, or the digit cipher refused it
  damaged,              // no unit of either kind, or a changed protected unit
  later_version,        // a protected unit of a later format version
  other_protected_key,  // sealed with another protected key (key_id)
  no_protected_key,     // sealed with a protected key (key_id) while none is loaded
};

struct unit_decode_result {
  decode_status status;  // invalid (text "Error") for every unit this key cannot read
  std::string text;
  unit_refusal refusal = unit_refusal::none;
  std::string key_id;  // the protected key that the unit needs, when it names one
};

// As decode_text for "0", "E..." and digit-cipher units; protected units
// open with key.protection.
unit_decode_result decode_unit(std::string_view unit, const key_parameters& key);

}  // namespace tessaly
