// The system code page on POSIX: the codeset of the locale that the
// environment names (LC_ALL, LC_CTYPE, LANG), where the C/POSIX locale's
// ASCII counts as UTF-8. Conversion through ICU, strictly: a character that
// the code page cannot hold, or bytes it does not define, give nothing.
#include <langinfo.h>
#include <locale.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <string>

#include "documents/text_encodings.h"

namespace tessaly {
namespace {

// Read once; newlocale leaves the process's global locale untouched, which
// Tk and the other threads rely on.
const std::string& system_codeset() {
  static const std::string codeset = [] {
    std::string name = "UTF-8";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      const char* found = nl_langinfo_l(CODESET, locale);
      if (found && *found) name = found;
      freelocale(locale);
    }
    if (name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII") name = "UTF-8";
    return name;
  }();
  return codeset;
}

struct converter_closer {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using converter_ptr = std::unique_ptr<UConverter, converter_closer>;

// Leaves the error as it is, so that the conversion stops. ICU's own stop
// callback lets characters that are ignorable by default (U+FEFF, U+200B...)
// vanish silently; no character may vanish from a written text.
void stop_at_every_unmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t,
                              UChar32, UConverterCallbackReason, UErrorCode*) {}

// A converter that stops at the first unmappable character or invalid byte.
converter_ptr open_strict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  converter_ptr converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), stop_at_every_unmappable, nullptr, nullptr, nullptr,
                        &status);
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

std::optional<std::string> convert(const char* to, const char* from, std::string_view bytes) {
  if (bytes.empty()) return std::string();
  converter_ptr target = open_strict(to);
  converter_ptr source = open_strict(from);
  if (!target || !source) return std::nullopt;
  // Four bytes out per byte in covers every pair of code pages; the pivot
  // buffer is ICU's own.
  std::string out(bytes.size() * 4 + 16, '\0');
  char* out_next = out.data();
  const char* in_next = bytes.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_convertEx(target.get(), source.get(), &out_next, out.data() + out.size(), &in_next,
                 bytes.data() + bytes.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                 &status);
  if (U_FAILURE(status) || in_next != bytes.data() + bytes.size()) return std::nullopt;
  out.resize(static_cast<std::size_t>(out_next - out.data()));
  return out;
}

}  // namespace

std::optional<std::string> encode_system_code_page(std::string_view text) {
  return convert(system_codeset().c_str(), "UTF-8", text);
}

std::optional<std::string> decode_system_code_page(std::string_view bytes) {
  return convert("UTF-8", system_codeset().c_str(), bytes);
}

// Text files here are UTF-8 (the decrypted ones are written so), and a UTF-8
// text can also be valid cp932: read UTF-8 first, so that it is never taken
// for cp932 mojibake.
const encoding_list batch_text_order{text_encoding::utf8, text_encoding::cp932,
                                     text_encoding::shift_jis};

}  // namespace tessaly
