/*
 * Converts between UTF-8 and UTF-16 by running ICU twice, first to measure the result and then to
 * fill it. Each public function refuses input too long for ICU's 32-bit lengths, then hands its
 * ICU call to one shared template as a lambda.
 */
#include <unicode/ustring.h>

#include <cstdint>
#include <limits>

#include "documents/wide_text.h"

namespace tessaly {
namespace {

static_assert(sizeof(wchar_t) == sizeof(UChar), "wide strings hold UTF-16 here");

constexpr std::size_t max_length = std::numeric_limits<std::int32_t>::max();

// ICU takes a negative substitute as an order to fail on ill-formed input, and converted() turns
// that failure into nullopt.
UChar32 substitute(ill_formed how) { return how == ill_formed::replaced ? 0xFFFD : -1; }

// Runs ICU's `convert(destination, capacity, length, status)` once to learn
// the length, then into a string of that length.
template <typename Text, typename Convert>
std::optional<Text> converted(Convert convert) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length = 0;
  convert(nullptr, 0, &length, &status);
  // With no room given, overflow is the expected outcome for non-empty text, so only other
  // failures end here.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  Text out(static_cast<std::size_t>(length), typename Text::value_type{});
  // ICU functions return at once on a status that already holds a failure, so the overflow must be
  // cleared first.
  status = U_ZERO_ERROR;
  convert(out.data(), length, &length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::wstring> wide_text(std::string_view utf8, ill_formed how) {
  if (utf8.size() > max_length) return std::nullopt;
  return converted<std::wstring>([&](wchar_t* to, std::int32_t capacity, std::int32_t* length,
                                     UErrorCode* status) {
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(to), capacity, length, utf8.data(),
                         static_cast<std::int32_t>(utf8.size()), substitute(how), nullptr, status);
  });
}

std::optional<std::string> utf8_of_wide(std::wstring_view wide, ill_formed how) {
  if (wide.size() > max_length) return std::nullopt;
  return converted<std::string>([&](char* to, std::int32_t capacity, std::int32_t* length,
                                    UErrorCode* status) {
    u_strToUTF8WithSub(to, capacity, length, reinterpret_cast<const UChar*>(wide.data()),
                       static_cast<std::int32_t>(wide.size()), substitute(how), nullptr, status);
  });
}

}  // namespace tessaly
