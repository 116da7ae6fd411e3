// UTF-8 text and the system's wide strings (UTF-16 on Windows, where only
// the Windows files use them): the one conversion between the two, through
// ICU. Pure; any thread. Implemented by documents/wide_text_windows.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// What becomes of ill-formed input: bytes that are no UTF-8, or a surrogate
// that is not part of a high-low pair.
enum class ill_formed {
  refused,   // the conversion gives nothing (a file name that names no file)
  replaced,  // each maximal ill-formed part becomes U+FFFD (what a console shows)
};

// The wide string of UTF-8 `utf8`; nothing when refused (or past 2^31 units).
std::optional<std::wstring> wide_text(std::string_view utf8, ill_formed how);

// The UTF-8 text of `wide`; nothing when refused (or past 2^31 bytes).
std::optional<std::string> utf8_of_wide(std::wstring_view wide, ill_formed how);

}  // namespace tessaly
