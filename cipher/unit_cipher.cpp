/*
 * Chooses between the digit cipher and protected units for one text unit. Encoding follows the
 * key: with key.protection set the text is sealed, otherwise it goes to encode_text. Decoding
 * follows the unit itself, whose length and nines decide which decoder gets it, so both kinds can
 * be read whatever the mode. Refusals of protected units are translated into the result type that
 * both ciphers share.
 */
#include "cipher/unit_cipher.h"

#include <algorithm>
#include <climits>
#include <new>

#include "cipher/protected_unit.h"
#include "cipher/utf16.h"
#include "cipher/utf8.h"

namespace tessaly {
namespace {

// The characters of `unit`, each maximal ill-formed byte sequence as one
// U+FFFD, as the digit cipher reads them.
std::u32string code_points_of(std::string_view unit) {
  std::u32string out;
  for (std::size_t at = 0; at < unit.size();) {
    const utf8_character c = utf8_character_at(unit, at);
    out += c.well_formed ? c.code_point : U'\uFFFD';
    at += c.length;
  }
  return out;
}

std::size_t utf16_length(std::u32string_view code_points) {
  std::size_t n = 0;
  // Counts UTF-16 units, so an emoji counts 2 here but is one character to seal_protected_unit.
  for (const char32_t c : code_points) n += c > 0xFFFF ? 2 : 1;
  return n;
}

// Gives these refusals the same status and text; only the reason and the key id tell them apart.
unit_decode_result refused(unit_refusal why, std::string key_id = {}) {
  return {decode_status::invalid, "Error", why, std::move(key_id)};
}

}  // namespace

unit_kind kind_of_unit(std::string_view unit) {
  const bool digits =
      unit.size() == static_cast<std::size_t>(encoded_text_length) &&
      std::all_of(unit.begin(), unit.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The marker "0" and texts of another length count as digit-cipher units, so that decode_text
  // judges them.
  if (!digits) return unit_kind::digit_cipher_unit;
  const auto nines = std::count(unit.begin(), unit.end(), '9');
  if (nines == 0) return unit_kind::protected_unit;
  return nines >= fewest_nines_of_digit_cipher ? unit_kind::digit_cipher_unit : unit_kind::damaged;
}

encode_result encode_unit(std::string_view unit, const key_parameters& key, int& aacnt) {
  if (key.protection == nullptr) return encode_text(unit, key, aacnt);
  const std::u32string code_points = code_points_of(unit);
  const std::size_t n = utf16_length(code_points);
  // The same count and limit as the digit cipher's, also when refused.
  aacnt = static_cast<int>(
      std::min<long long>(static_cast<long long>(aacnt) + static_cast<long long>(n), INT_MAX));
  // The count was summed in long long and capped at INT_MAX, so a long document cannot wrap it to
  // a negative number and slip under the limit.
  if (aacnt > document_character_limit || n > document_character_limit) {
    return {encode_status::limit_error, {}};
  }
  // Comes after the limit check, so an empty unit is also refused once the total is too high. It
  // must come before sealing, which has no form for an empty text.
  if (n == 0) return {encode_status::empty_marker, "0"};
  std::string sealed = seal_protected_unit(code_points, *key.protection);
  // Only memory running out in the library gives no unit: that is how the
  // flows already hear of memory that runs out.
  if (sealed.empty()) throw std::bad_alloc();
  return {encode_status::encoded, std::move(sealed)};
}

unit_decode_result decode_unit(std::string_view unit, const key_parameters& key) {
  switch (kind_of_unit(unit)) {
    case unit_kind::digit_cipher_unit: {
      decode_result decoded = decode_text(unit, key);
      // A refusal by the digit cipher shows only in the status; its refusal field stays none.
      return {decoded.status, std::move(decoded.text), unit_refusal::none, {}};
    }
    case unit_kind::damaged:
      return refused(unit_refusal::damaged);
    case unit_kind::protected_unit:
      break;
  }
  // The pointer is null when no protected key is loaded, and the opener then reports no_key with
  // the id of the key needed.
  protected_open_result opened = open_protected_unit(unit, key.protection.get());
  switch (opened.status) {
    case protected_open_status::opened:
      return {decode_status::decoded, std::move(opened.text), unit_refusal::none, {}};
    case protected_open_status::damaged:
      return refused(unit_refusal::damaged);
    case protected_open_status::later_version:
      return refused(unit_refusal::later_version);
    case protected_open_status::other_key:
      return refused(unit_refusal::other_protected_key, std::move(opened.key_id));
    case protected_open_status::no_key:
      return refused(unit_refusal::no_protected_key, std::move(opened.key_id));
  }
  return refused(unit_refusal::damaged);
}

}  // namespace tessaly
