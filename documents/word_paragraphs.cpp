/*
 * Stores paragraph texts end to end with their end offsets: "ab", "", "c" gives ends 2, 2, 3, so
 * paragraph 1 starts and ends at 2. append_to_last needs a paragraph to exist already.
 */
#include <limits>
#include <stdexcept>

#include "documents/word_document.h"

namespace tessaly {

paragraph_list::paragraph_list(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

void paragraph_list::push_back(std::string_view text) {
  ends_.push_back(0);
  append_to_last(text);
}

void paragraph_list::append_to_last(std::string_view piece) {
  // Subtracting avoids the overflow that adding the sizes could cause; offsets must fit 32 bits.
  if (piece.size() > std::numeric_limits<std::uint32_t>::max() - text_.size()) {
    throw std::length_error("paragraph texts past 4 GiB");
  }
  text_.append(piece);
  ends_.back() = static_cast<std::uint32_t>(text_.size());
}

std::string_view paragraph_list::operator[](std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(start, ends_[index] - start);
}

}  // namespace tessaly
