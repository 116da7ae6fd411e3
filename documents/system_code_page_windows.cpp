// The system code page on Windows: the ANSI code page (cp932 on a Japanese
// system), converted strictly with the Win32 functions: a character that the
// code page cannot hold, or bytes it does not define, give nothing.
#include <windows.h>

#include <string>

#include "documents/text_encodings.h"
#include "documents/wide_text.h"

namespace tessaly {
namespace {

std::optional<std::wstring> wide_from_code_page(std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(GetACP(), MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(GetACP(), MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> code_page_from_wide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  const int length = WideCharToMultiByte(GetACP(), WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &used_default);
  if (length <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(GetACP(), WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), length,
                      nullptr, &used_default);
  if (used_default) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> encode_system_code_page(std::string_view text) {
  std::optional<std::wstring> wide = wide_text(text, ill_formed::refused);
  if (!wide) return std::nullopt;
  return code_page_from_wide(*wide);
}

std::optional<std::string> decode_system_code_page(std::string_view bytes) {
  std::optional<std::wstring> wide = wide_from_code_page(bytes);
  if (!wide) return std::nullopt;
  return utf8_of_wide(*wide, ill_formed::refused);
}

// The order of a Japanese Windows, whose code page is cp932: the decrypted
// files are written in it, so the round trip gives back the same bytes.
const encoding_list batch_text_order{text_encoding::cp932, text_encoding::shift_jis,
                                     text_encoding::utf8};

}  // namespace tessaly
