// Converting the paragraphs of a Word document unit by unit.
#include "documents/word_document.h"

namespace tessaly {

paragraphs_conversion convert_paragraphs(const paragraph_list& paragraphs,
                                         const unit_conversion& convert) {
  paragraph_list converted;
  converted.reserve(paragraphs.size());
  for (const std::string& text : paragraphs) {
    if (text.empty()) {
      converted.emplace_back();
      continue;
    }
    std::optional<std::string> result = convert(text);
    if (!result) return {conversion_status::stopped, {}};
    converted.push_back(std::move(*result));
  }
  return {conversion_status::converted, std::move(converted)};
}

}  // namespace tessaly
