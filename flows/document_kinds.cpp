#include "flows/document_kinds.h"

#include <array>

namespace tessaly {
namespace {

// A text or CSV file that cannot be read is taken for one in an encoding
// that it does not have; a Word document, for a package that will not open.
constexpr std::array<document_kind, 3> kinds{{
    {".csv", "CSVファイル", encrypt_csv_document, decrypt_csv_document, run_ending::encoding_error},
    {".txt", "テキストファイル", encrypt_text_document, decrypt_text_document,
     run_ending::encoding_error},
    {".docx", "Wordファイル", encrypt_word_document, decrypt_word_document,
     run_ending::word_read_error},
}};

}  // namespace

std::span<const document_kind> document_kinds() { return kinds; }

const document_kind* kind_of_suffix(std::string_view suffix) {
  for (const document_kind& kind : kinds) {
    if (suffix == kind.suffix) return &kind;
  }
  return nullptr;
}

}  // namespace tessaly
