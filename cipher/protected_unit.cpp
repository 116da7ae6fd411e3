/*
 * Seals a short text into a digit string of fixed length and opens it again. The code points are
 * packed into a 375-byte block and encrypted with AES-SIV; id, tag and ciphertext then form one
 * number, written in base 9 after the header. Opening runs these steps backwards and looks at the
 * text only after the tag has matched. No random value enters, so equal texts under one key give
 * equal units.
 */
#include "cipher/protected_unit.h"

#include <algorithm>
#include <array>
#include <span>

#include "cipher/base9.h"
#include "cipher/crypto_library.h"
#include "cipher/encoder.h"
#include "cipher/utf8.h"

namespace tessaly {
namespace {

constexpr std::string_view version_header = "801";
constexpr std::size_t key_id_bytes = std::tuple_size_v<protected_key_id>;
constexpr std::size_t tag_bytes = 16;
constexpr std::size_t plain_bytes = base9_value_bytes - key_id_bytes - tag_bytes;  // 375
constexpr int field_bits = 21;

using plain_block = std::array<unsigned char, plain_bytes>;

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The count byte, then each code point in 21 bits, most significant bit first.
plain_block pack(std::u32string_view code_points) {
  // Bits are only ever set, so the block must start as zeros. For the single letter A (0x41) the
  // count byte is 1 and the field covers bits 8 to 28; its ones land on bits 22 and 28, giving the
  // bytes 01 00 02 08.
  plain_block block{};
  block[0] = static_cast<unsigned char>(code_points.size());
  std::size_t bit = 8;
  for (const char32_t c : code_points) {
    for (int k = field_bits - 1; k >= 0; --k, ++bit) {
      if ((c >> k) & 1) block[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    }
  }
  return block;
}

std::uint32_t field_at(const plain_block& block, std::size_t index) {
  std::uint32_t value = 0;
  std::size_t bit = 8 + index * field_bits;
  for (int k = 0; k < field_bits; ++k, ++bit) {
    value = value << 1 | ((block[bit / 8] >> (7 - bit % 8)) & 1);
  }
  return value;
}

// The text of a block that the tag vouched for, or nothing when its count or
// fields break the format (a sealing program at fault, not a changed digit).
std::optional<std::string> unpack(const plain_block& block) {
  const std::size_t count = block[0];
  // Tested before any field is read: a count byte of 255 would lead field_at past the end of the
  // block.
  if (count < 1 || count > protected_character_limit) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = field_at(block, i);
    if (!is_scalar_value(c)) return std::nullopt;
    append_utf8(c, text);
  }
  // Unused fields and the fill after them are zero.
  for (std::size_t i = count; i < protected_character_limit; ++i) {
    // Refusing stray bits leaves each text exactly one block that unpacks, the one that pack
    // makes.
    if (field_at(block, i) != 0) return std::nullopt;
  }
  constexpr std::size_t used_bits = 8 + protected_character_limit * field_bits;
  for (std::size_t bit = used_bits; bit < plain_bytes * 8; ++bit) {
    if ((block[bit / 8] >> (7 - bit % 8)) & 1) return std::nullopt;
  }
  return text;
}

}  // namespace

std::string seal_protected_unit(std::u32string_view code_points, const protected_key& key) {
  // pack relies on this test: the count has to fit its byte and each code point its 21 bits.
  if (code_points.empty() || code_points.size() > protected_character_limit ||
      !std::all_of(code_points.begin(), code_points.end(), is_scalar_value)) {
    return {};
  }
  plain_block plain = pack(code_points);
  base9_value number{};
  std::copy(key.id().begin(), key.id().end(), number.begin());
  // Both spans are windows into number, so encryption fills it in place: id in bytes 0 to 3, tag
  // in 4 to 19, ciphertext in 20 to 394.
  const std::span<unsigned char, tag_bytes> tag(number.data() + key_id_bytes, tag_bytes);
  const std::span<unsigned char> sealed(number.data() + key_id_bytes + tag_bytes, plain_bytes);
  const bool ok =
      siv_encrypt(key.siv_key(), bytes_of(version_header), key.id(), plain, tag, sealed);
  wipe(plain);
  if (!ok) return {};
  return std::string(version_header) + base9_digits(number);
}

protected_open_result open_protected_unit(std::string_view unit, const protected_key* key) {
  const protected_open_result damaged{protected_open_status::damaged, {}, {}};
  if (unit.size() != static_cast<std::size_t>(encoded_text_length) ||
      unit.find('9') != std::string_view::npos) {
    return damaged;
  }
  if (unit.substr(0, 3) != version_header) {
    // "802" to "888" are left to later versions; anything else is no unit.
    const bool later = unit[0] == '8' && unit.substr(1, 2) != "00";
    return {later ? protected_open_status::later_version : protected_open_status::damaged, {}, {}};
  }
  const std::optional<base9_value> number = base9_digits_value(unit.substr(3));
  if (!number) return damaged;
  protected_key_id id{};
  std::copy_n(number->begin(), key_id_bytes, id.begin());
  // The id is readable without a key, so this refusal and the next can name the key that is
  // wanted.
  if (key == nullptr) return {protected_open_status::no_key, {}, key_id_text(id)};
  if (id != key->id()) return {protected_open_status::other_key, {}, key_id_text(id)};
  const std::span<const unsigned char, tag_bytes> tag(number->data() + key_id_bytes, tag_bytes);
  const std::span<const unsigned char> sealed(number->data() + key_id_bytes + tag_bytes,
                                              plain_bytes);
  plain_block plain{};
  // Header and id are associated data in the same order as in sealing, so a change to either makes
  // the tag fail.
  if (!siv_decrypt(key->siv_key(), bytes_of(version_header), id, tag, sealed, plain)) {
    return damaged;
  }
  std::optional<std::string> text = unpack(plain);
  wipe(plain);
  if (!text) return damaged;
  return {protected_open_status::opened, std::move(*text), {}};
}

}  // namespace tessaly
