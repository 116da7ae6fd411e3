// Key parameters: the two numbers that the key string gives the digit
// cipher and, in protected mode, the protected key. Pure computation; any
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace tessaly {

class protected_key;

struct key_parameters {
  int tobisu = 9;  // interleave interval: distance between the marks of a pass (>= 1)
  int rtnum = 0;   // rotation of the encoded text to the right (0 to 1000)
  // Protected mode (cipher/unit_cipher.h): when set, every unit is sealed
  // with this key; units of both kinds are read either way. Shared, never
  // changed, by every flow of the program.
  std::shared_ptr<const protected_key> protection = nullptr;
};

// tobisu = value of the key string's last two characters + 9;
// rtnum  = value of its characters at positions 9, 10 and 11.
// `key_string` is UTF-8; positions and lengths count characters (code
// points). White space around the digits of each conversion is ignored, and
// any Unicode decimal digit counts. Gives nothing when the key string is not
// UTF-8 or shorter than 12 characters, a conversion holds anything but
// digits, tobisu ends below 1 or rtnum above 1000.
std::optional<key_parameters> make_key_parameters(std::string_view key_string);

}  // namespace tessaly
