#include "flows/document_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/paths.h"

namespace tessaly {
namespace {

// The suffix of the kind found, "" for none.
std::string found(std::string_view suffix) {
  const document_kind* kind = kind_of_suffix(suffix);
  return kind ? kind->suffix : "";
}

TEST(DocumentKindTable, ExactSuffixesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {".txt", ".txt"}, {".csv", ".csv"}, {".docx", ".docx"}, {".TXT", ""},  {".Docx", ""},
      {".doc", ""},     {"", ""},         {"txt", ""},        {".txt ", ""}, {".csv.txt", ""},
  };
  for (const auto& [suffix, kind] : cases) EXPECT_EQ(found(suffix), kind) << suffix;
  EXPECT_EQ(found(split_input_path("/a/REPORT.TXT").suffix), "");
}

// A row whose suffix no file name gives (no dot, a second dot), or that an
// earlier row shadows, would never be chosen.
TEST(DocumentKindTable, EveryRowIsReachedFromAFileName) {
  for (const document_kind& kind : document_kinds()) {
    SCOPED_TRACE(kind.suffix);
    EXPECT_EQ(split_input_path(std::string("/a/name") + kind.suffix).suffix, kind.suffix);
    EXPECT_EQ(kind_of_suffix(kind.suffix), &kind);
  }
}

}  // namespace
}  // namespace tessaly
