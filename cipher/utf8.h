// Reading and writing UTF-8 one character at a time: the one hand-made
// UTF-8 decoder of the program (whole texts in other encodings go through
// ICU, see documents/text_encodings.h). Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

struct utf8_character {
  char32_t code_point;  // the character; unspecified when not well_formed
  std::size_t length;   // bytes taken: the character's, or the maximal ill-formed part's (>= 1)
  bool well_formed;     // false for overlong forms, surrogates, values above U+10FFFF,
                        // stray continuation bytes and cut-off sequences
};

// The character that begins at byte `at` of `text` (at < text.size()).
utf8_character utf8_character_at(std::string_view text, std::size_t at);

// The length of the longest prefix of `bytes` that holds only whole
// characters: `bytes` less a character cut off at its end, as when a text
// arrives in pieces.
std::size_t whole_characters_length(std::string_view bytes);

// Appends the UTF-8 bytes of `code_point` (at most U+10FFFF, no surrogate).
void append_utf8(char32_t code_point, std::string& out);

}  // namespace tessaly
