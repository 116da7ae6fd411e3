// UTF-8 text to the UTF-16 units that the cipher carries, and back. A
// character above U+FFFF travels as a surrogate pair, so it counts as two
// units toward the limit of a document. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// The UTF-16 units of UTF-8 `text`. Each maximal ill-formed byte sequence
// becomes one U+FFFD, so every input gives a result.
std::u16string utf16_from_utf8(std::string_view text);

// UTF-8 text of `units`; nothing when a surrogate is not part of a high-low pair.
std::optional<std::string> utf8_from_utf16(std::u16string_view units);

}  // namespace tessaly
