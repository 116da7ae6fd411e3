#include "cipher/base9.h"

#include <cstdint>

namespace tessaly {
namespace {

// The number is kept in 32-bit limbs, least significant first, so that a
// limb with the remainder of a division fits 64 bits; nine base-9 digits go
// at a time, 9^9 being below 2^32.
constexpr std::uint32_t nine_to_the_nine = 387420489;
constexpr std::size_t value_bits = base9_value_bytes * 8;
constexpr std::size_t limb_count = (value_bits + 31) / 32;
// The top chunk of digits is the shorter one: 998 = 8 + 110 x 9.
constexpr std::size_t top_chunk_digits = base9_digit_count % 9;

using limbs = std::array<std::uint32_t, limb_count + 1>;

limbs limbs_of(const base9_value& value) {
  limbs out{};
  for (std::size_t i = 0; i < base9_value_bytes; ++i) {
    const std::size_t bit = 8 * (base9_value_bytes - 1 - i);
    out[bit / 32] |= static_cast<std::uint32_t>(value[i]) << (bit % 32);
  }
  return out;
}

}  // namespace

std::string base9_digits(const base9_value& value) {
  limbs number = limbs_of(value);
  int top = static_cast<int>(limb_count) - 1;
  while (top >= 0 && number[top] == 0) --top;
  std::string digits(base9_digit_count, '0');
  std::size_t end = base9_digit_count;
  // Each division by 9^9 gives the next nine digits from the right; the
  // number shrinks as it goes, and the zeros above it are already there.
  // Eight divisions go through the limbs together, each taking the limb of
  // the quotient that the one before has just made: their chains of
  // remainders then overlap in the processor instead of waiting on each other.
  constexpr int together = 8;
  while (top >= 0 && end > 0) {
    std::array<std::uint64_t, together> remainder{};
    for (int i = top; i >= 0; --i) {
      std::uint32_t limb = number[i];
      for (std::uint64_t& r : remainder) {
        const std::uint64_t current = r << 32 | limb;
        limb = static_cast<std::uint32_t>(current / nine_to_the_nine);
        r = current % nine_to_the_nine;
      }
      number[i] = limb;
    }
    while (top >= 0 && number[top] == 0) --top;
    for (const std::uint64_t r : remainder) {
      std::uint64_t rest = r;
      for (int k = 0; k < 9 && end > 0; ++k) {
        digits[--end] = static_cast<char>('0' + rest % 9);
        rest /= 9;
      }
    }
  }
  return digits;
}

std::optional<base9_value> base9_digits_value(std::string_view digits) {
  if (digits.size() != base9_digit_count) return std::nullopt;
  limbs number{};
  std::size_t used = 0;  // limbs in use
  std::size_t at = 0;
  while (at < digits.size()) {
    const std::size_t length = at == 0 ? top_chunk_digits : 9;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (std::size_t k = 0; k < length; ++k) {
      const char digit = digits[at + k];
      if (digit < '0' || digit > '8') return std::nullopt;
      chunk = chunk * 9 + static_cast<std::uint32_t>(digit - '0');
      scale *= 9;
    }
    at += length;
    // number = number * 9^length + chunk
    std::uint64_t carry = chunk;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t current = static_cast<std::uint64_t>(number[i]) * scale + carry;
      number[i] = static_cast<std::uint32_t>(current);
      carry = current >> 32;
    }
    // 9^998 is below 2^3168, so the number never needs more than limb_count limbs.
    if (carry != 0) number[used++] = static_cast<std::uint32_t>(carry);
  }
  // Bits from 2^3160 up must be clear: the top limb holds bits 3136 to 3167.
  constexpr std::size_t spare_bits = limb_count * 32 - value_bits;
  if (number[limb_count] != 0 || number[limb_count - 1] >> (32 - spare_bits) != 0) {
    return std::nullopt;
  }
  base9_value value{};
  for (std::size_t i = 0; i < base9_value_bytes; ++i) {
    const std::size_t bit = 8 * (base9_value_bytes - 1 - i);
    value[i] = static_cast<unsigned char>(number[bit / 32] >> (bit % 32));
  }
  return value;
}

}  // namespace tessaly
