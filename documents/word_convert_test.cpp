#include <gtest/gtest.h>

#include "documents/word_document.h"

namespace tessaly {
namespace {

// A conversion that counts characters like the encoder (bytes here, ASCII
// only) and gives the limit error once the total passes `limit`.
struct counting_conversion {
  explicit counting_conversion(int l) : limit(l) {}
  int limit;
  int total = 0;
  std::vector<std::string> seen;
  unit_conversion as_function() {
    return [this](const std::string& unit) -> std::optional<std::string> {
      seen.push_back(unit);
      total += static_cast<int>(unit.size());
      if (total > limit) return std::nullopt;
      return "<" + unit + ">";
    };
  }
};

TEST(WordConvert, EmptyParagraphsStayEmptyAndAreNotConverted) {
  counting_conversion convert(100);
  const paragraphs_conversion result =
      convert_paragraphs({"ab", "", "cd", "", ""}, convert.as_function());
  ASSERT_EQ(result.status, conversion_status::converted);
  EXPECT_EQ(result.paragraphs, (paragraph_list{"<ab>", "", "<cd>", "", ""}));
  EXPECT_EQ(convert.seen, (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(convert.total, 4);

  EXPECT_EQ(convert_paragraphs({}, convert.as_function()).paragraphs, paragraph_list{});
}

TEST(WordConvert, StopsAtTheFirstLimitError) {
  counting_conversion convert(100);
  const paragraphs_conversion result = convert_paragraphs(
      {std::string(50, 'a'), "", std::string(51, 'b'), "never"}, convert.as_function());
  EXPECT_EQ(result.status, conversion_status::stopped);
  EXPECT_TRUE(result.paragraphs.empty());
  EXPECT_EQ(convert.seen.size(), 2u);  // "never" is not converted
}

}  // namespace
}  // namespace tessaly
