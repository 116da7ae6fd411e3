#include "flows/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/code_page_text.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using strings = std::vector<std::string>;

// What keyboard entry does with each kind of input: which files it leaves
// (by prefix) and how it ends. The text keeps the text area's closing LF.
TEST(TypedText, EachInputEndsAsItShould) {
  const key_parameters key{18, 407};
  struct case_ {
    const char* what;
    std::string name, text;
    typed_text_outcome outcome;
    strings prefixes;  // of the files written, sorted
  };
  const std::vector<case_> cases{
      {"a text and a name", "memo", "こんにちは\n", typed_text_outcome::written, {"an_", "ge_"}},
      {"only the closing line feed", "memo", "\n", typed_text_outcome::empty_input, {}},
      {"no name", "", "text\n", typed_text_outcome::empty_input, {}},
      {"a name with a slash", "a/b", "text\n", typed_text_outcome::bad_name, {}},
      {"a name that is a folder", "..", "text\n", typed_text_outcome::bad_name, {}},
      // The plain copy is written before the text is encoded and stays.
      {"101 characters", "long", std::string(100, 'x') + "\n", typed_text_outcome::limit, {"ge_"}},
      {"a name too long for the file system",
       std::string(250, 'n'),
       "text\n",
       typed_text_outcome::write_failed,
       {}},
  };
  for (const case_& c : cases) {
    SCOPED_TRACE(c.what);
    testing::temp_folder folder;
    const typed_text_result result = encrypt_typed_text(folder.path(), c.name, c.text, key);
    EXPECT_EQ(result.outcome, c.outcome);
    strings prefixes;
    for (const std::string& name : folder.names()) prefixes.push_back(name.substr(0, 3));
    EXPECT_EQ(prefixes, c.prefixes);
    if (c.outcome == typed_text_outcome::written) {
      EXPECT_EQ(testing::read_bytes(result.plain_path), testing::written_text("こんにちは\r\n"));
      EXPECT_EQ(testing::read_bytes(result.encoded_path).size(), 1001u);
    }
  }
  EXPECT_EQ(encrypt_typed_text("", "memo", "text\n", key).outcome,
            typed_text_outcome::write_failed);
}

}  // namespace
}  // namespace tessaly
