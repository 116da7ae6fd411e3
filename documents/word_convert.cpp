// Converting the paragraphs of a Word document unit by unit.
#include "documents/word_document.h"

namespace tessaly {

paragraphs_conversion convert_paragraphs(const paragraph_list& paragraphs,
                                         const unit_conversion& convert) {
  paragraph_list converted;
  for (std::string_view text : paragraphs) {
    if (text.empty()) {
      converted.push_back({});
      continue;
    }
    const std::optional<std::string> result = convert(std::string(text));
    if (!result) return {conversion_status::stopped, {}};
    converted.push_back(*result);
  }
  return {conversion_status::converted, std::move(converted)};
}

}  // namespace tessaly
