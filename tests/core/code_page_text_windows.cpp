#include <windows.h>

#include <optional>

#include "tests/core/code_page_text.h"

namespace tessaly::testing {
namespace {

std::optional<std::wstring> to_wide(UINT code_page, const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> from_wide(UINT code_page, const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  BOOL* check = code_page == CP_UTF8 ? nullptr : &lossy;
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, check);
  if (length <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), length, nullptr, check);
  return bytes;
}

}  // namespace

std::string written_text(const std::string& utf8) {
  std::optional<std::wstring> wide = to_wide(CP_UTF8, utf8);
  std::optional<std::string> in_code_page = wide ? from_wide(GetACP(), *wide) : std::nullopt;
  // A character the code page lacks, or one that it would read back as
  // another (cp932 holds U+FEFF nowhere), makes the file UTF-8, with one
  // byte-order mark: a leading U+FEFF is that mark.
  if (in_code_page && to_wide(GetACP(), *in_code_page) == wide) return *in_code_page;
  const std::string mark = "\xEF\xBB\xBF";
  return utf8.rfind(mark, 0) == 0 ? utf8 : mark + utf8;
}

}  // namespace tessaly::testing
