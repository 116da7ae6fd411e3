// The source stem of an an_ file's name, found by the name's pattern in
// ICU's regular expressions.
#include <unicode/uregex.h>
#include <unicode/utext.h>

#include <memory>

#include "documents/paths.h"

namespace tessaly {
namespace {

struct regex_closer {
  void operator()(URegularExpression* regex) const { uregex_close(regex); }
};
struct text_closer {
  void operator()(UText* text) const { utext_close(text); }
};
using regex_ptr = std::unique_ptr<URegularExpression, regex_closer>;

// The compiled pattern of an encrypted file's name. `.` with UNIX_LINES
// stops only at LF, and ICU's \d is every character of category Nd. Each
// call works on its own clone, so that threads never share a matcher.
const URegularExpression* an_file_pattern() {
  static const regex_ptr pattern = [] {
    static const UChar source[] = u"an_(.+?)_\\d{4}-\\d{2}";
    UErrorCode error = U_ZERO_ERROR;
    return regex_ptr(uregex_open(source, -1, UREGEX_UNIX_LINES, nullptr, &error));
  }();
  return pattern.get();
}

}  // namespace

std::optional<std::string> source_stem(std::string_view stem) {
  const URegularExpression* pattern = an_file_pattern();
  if (pattern == nullptr) return std::nullopt;
  UErrorCode error = U_ZERO_ERROR;
  regex_ptr matcher(uregex_clone(pattern, &error));
  // The stem is searched as UTF-8 in place, so that the match's indexes are
  // byte offsets and the source stem keeps the stem's bytes exactly.
  std::unique_ptr<UText, text_closer> text(
      utext_openUTF8(nullptr, stem.data(), static_cast<int64_t>(stem.size()), &error));
  uregex_setUText(matcher.get(), text.get(), &error);
  if (U_FAILURE(error) || !uregex_findNext(matcher.get(), &error) || U_FAILURE(error)) {
    return std::nullopt;
  }
  const int64_t start = uregex_start64(matcher.get(), 1, &error);
  const int64_t end = uregex_end64(matcher.get(), 1, &error);
  if (U_FAILURE(error) || start < 0 || end < start) return std::nullopt;
  return std::string(stem.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

}  // namespace tessaly
