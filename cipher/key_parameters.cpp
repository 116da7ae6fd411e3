#include "cipher/key_parameters.h"

#include <cctype>

namespace tessaly {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The decimal value of `digits` with white space around it ignored; nothing
// when anything else than ASCII digits remains, or nothing at all.
std::optional<int> decimal_value(std::string_view digits) {
  while (!digits.empty() && is_space(digits.front())) digits.remove_prefix(1);
  while (!digits.empty() && is_space(digits.back())) digits.remove_suffix(1);
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<key_parameters> make_key_parameters(std::string_view key_string) {
  if (key_string.size() < 12) return std::nullopt;
  auto last_two = decimal_value(key_string.substr(key_string.size() - 2));
  auto rotation = decimal_value(key_string.substr(9, 3));
  if (!last_two || !rotation) return std::nullopt;
  key_parameters key{*last_two + 9, *rotation};
  if (key.tobisu < 1 || key.rtnum < 0 || key.rtnum > 1000) return std::nullopt;
  return key;
}

}  // namespace tessaly
