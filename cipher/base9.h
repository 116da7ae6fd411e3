// The protected unit's number as base-9 digits and back: 395 bytes, read as
// one big-endian integer, are 998 digits '0'..'8', most significant first.
// Pure; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

inline constexpr std::size_t base9_value_bytes = 395;
inline constexpr std::size_t base9_digit_count = 998;

using base9_value = std::array<unsigned char, base9_value_bytes>;

// The 998 digits of `value`, leading zeros kept. Every 395-byte value fits:
// 2^3160 is below 9^998.
std::string base9_digits(const base9_value& value);

// The value of 998 digits '0'..'8'; nothing when `digits` holds anything
// else, has another length, or stands for 2^3160 or more (no 395 bytes hold it).
std::optional<base9_value> base9_digits_value(std::string_view digits);

}  // namespace tessaly
