/*
 * Checks the path and timestamp functions, mostly through tables of inputs and expected results,
 * with the input streamed into the failure message. One case chains split_input_path, source_stem
 * and output_name the way an encrypted file's name is turned into that of its decrypted neighbour.
 * Two cases go beyond fixed tables: source_stem called from several threads, and run_timestamp
 * compared with the clock.
 */
#include "documents/paths.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

namespace tessaly {
namespace {

// Folder, stem and suffix are checked separately, because a wrong split can still join to the
// right path. In "/home/u/..csv" the last dot is the second character of the name, so it starts a
// suffix and leaves "." as the stem. A path that ends in a separator has an empty name, hence an
// empty stem and suffix.
TEST(SplitInputPath, NamesFoldersStemsAndSuffixes) {
  struct Case {
    const char* path;
    const char* folder;
    const char* stem;
    const char* suffix;
  };
  const Case cases[] = {
      {"/home/u/report.txt", "/home/u", "report", ".txt"},
      {"/home/u/data.2023.csv", "/home/u", "data.2023", ".csv"},
      {"/home/u/Memo.DOCX", "/home/u", "Memo", ".DOCX"},
      {"/home/u/notes", "/home/u", "notes", ""},
      {"/home/u/.csv", "/home/u", ".csv", ""},
      {"/home/u/memo.", "/home/u", "memo.", ""},
      {"/home/u.d/notes", "/home/u.d", "notes", ""},  // a dot in the folder is no suffix
      {"/home/u/..csv", "/home/u", ".", ".csv"},
      {"report.txt", "", "report", ".txt"},
      {"/report.txt", "/", "report", ".txt"},
      {"", "", "", ""},
      {"/home/u/", "/home/u", "", ""},
      {"/home/u/\xE5\xA0\xB1\xE5\x91\x8A.txt", "/home/u", "\xE5\xA0\xB1\xE5\x91\x8A", ".txt"},
  };
  for (const Case& c : cases) {
    path_parts parts = split_input_path(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.stem, c.stem) << c.path;
    EXPECT_EQ(parts.suffix, c.suffix) << c.path;
  }
}

TEST(OutputName, JoinsFolderPrefixStemTimestampAndSuffix) {
  const char* ts = "2024-03-05_14-07-09";
  EXPECT_EQ(output_name("/home/u", "an_", "report", ts, ".txt"),
            "/home/u/an_report_2024-03-05_14-07-09.txt");
  // The folder already ends in a separator, so none is added; the empty folder below gets none
  // either.
  EXPECT_EQ(output_name("/", "ge_", "r", ts, ".csv"), "/ge_r_2024-03-05_14-07-09.csv");
  EXPECT_EQ(output_name("", "fu_", "r", ts, ".docx"), "fu_r_2024-03-05_14-07-09.docx");
  // The stem is taken as it is, even with a separator in it.
  EXPECT_EQ(output_name("d", "an_", "a/b", ts, ".txt"), "d/an_a/b_2024-03-05_14-07-09.txt");
  // Splitting and joining again names the file beside the input.
  path_parts parts = split_input_path("/x/y/an_report_2024-03-05_14-07-09.txt");
  // The stem "an_report_2024-03-05_14-07-09" gives "report", so the old prefix and timestamp are
  // gone before the new ones are added.
  EXPECT_EQ(output_name(parts.folder, "fu_", *source_stem(parts.stem), "2024-06-01_09-00-00",
                        parts.suffix),
            "/x/y/fu_report_2024-06-01_09-00-00.txt");
}

// The shortest run wins: "an_sales_2023-12_2024-03-05..." ends at the first "_2023-12", so the
// source is "sales". The search may start anywhere, which is why "plan_x_2024-03-05" matches from
// the "an_" inside "plan_". In "an__2024-03_2024-03" the run must take the second underscore as
// its first character, so only the later date can end it.
TEST(SourceStem, FindsTheStemOfTheEncryptedDocument) {
  struct Case {
    std::string stem;
    std::optional<std::string> source;
  };
  const Case cases[] = {
      {"an_report_2024-03-05_14-07-09", "report"},
      {"an_a_b_2024-03-05_14-07-09", "a_b"},
      {"an_sales_2023-12_2024-03-05_14-07-09", "sales"},
      {"an_an_y_2024-03-05_14-07-09", "an_y"},
      {"copy of an_x_2024-03-05_14-07-09", "x"},
      {"plan_x_2024-03-05", "x"},
      {"an_x_\uFF12\uFF10\uFF12\uFF14-\uFF10\uFF13-05_14-07-09", "x"},  // full-width digits
      {"an_x_\U0001D7D0\U0001D7CE\U0001D7D0\U0001D7D2-\u0663\u0663",
       "x"},  // digits above U+FFFF, Arabic-Indic
      {"an_\xE5\xA0\xB1\xE5\x91\x8A_2024-03-05_14-07-09", "\xE5\xA0\xB1\xE5\x91\x8A"},
      {"an_r\xFF\xFE_2024-03-05_14-07-09",
       "r\xFF\xFE"},                        // bytes that are no UTF-8 stay as they are
      {"an_a\rb_2024-03", "a\rb"},          // only LF stops the run
      {"an__2024-03_2024-03", "_2024-03"},  // the run needs one character at least
      {"notes_2024-03-05", std::nullopt},
      {"AN_r_2024-03-05_14-07-09", std::nullopt},
      {"fu_r_2024-03-05_14-07-09", std::nullopt},
      {"an_r_2024-3-05", std::nullopt},
      {"an__2024-03", std::nullopt},
      {"an_a\nb_2024-03", std::nullopt},
      {"an_x_2024\xEF\xBC\x8D"
       "03",
       std::nullopt},                                      // a full-width hyphen is no "-"
      {"an_x_\u2164\u2164\u2164\u2164-03", std::nullopt},  // roman numerals are not Nd
      {"", std::nullopt},
  };
  // Compares optionals, so that no match differs from an empty stem.
  for (const Case& c : cases) EXPECT_EQ(source_stem(c.stem), c.source) << c.stem;
}

TEST(SourceStem, ManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  // One counter per thread, so they need no lock; EXPECT_EQ runs only after the join.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 2000; ++i) {
        // An empty optional is unequal to any string, so a missed match counts as wrong too.
        if (source_stem("an_r" + std::to_string(t) + "_2024-03-05") != "r" + std::to_string(t))
          ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// 1900 is divisible by 100 but not by 400, so its February has 28 days, while 2000 has 29. The
// rejected inputs fail at different checks: "2024-13-01" on the month's range, the space on the
// separator at index 10, and "14-07-9" on the length of 18. The full-width digit takes three bytes
// in UTF-8, so that text has 21 bytes and fails on length as well.
TEST(NextSecond, CountsOnTheCalendar) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"2024-03-05_14-07-09", "2024-03-05_14-07-10"},
      {"2024-03-05_14-07-59", "2024-03-05_14-08-00"},
      {"2024-03-05_23-59-59", "2024-03-06_00-00-00"},
      {"2024-02-28_23-59-59", "2024-02-29_00-00-00"},  // leap year
      {"2023-02-28_23-59-59", "2023-03-01_00-00-00"},
      {"1900-02-28_23-59-59", "1900-03-01_00-00-00"},  // no leap year
      {"2000-02-29_23-59-59", "2000-03-01_00-00-00"},
      {"2024-04-30_23-59-59", "2024-05-01_00-00-00"},
      {"2024-12-31_23-59-59", "2025-01-01_00-00-00"},
      {"9999-12-31_23-59-59", std::nullopt},
      {"2024-13-01_00-00-00", std::nullopt},
      {"2024-03-05 14-07-09", std::nullopt},
      {"2024-03-05_14-07-9", std::nullopt},
      {"\uFF12024-03-05_14-07-09", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [timestamp, next] : cases) EXPECT_EQ(next_second(timestamp), next) << timestamp;
}

TEST(RunTimestamp, LocalTimeInNineteenCharacters) {
  // The clock is read on both sides of the call, because the second may turn over in between; the
  // result must then equal one of the two readings.
  std::time_t before = std::time(nullptr);
  std::string ts = run_timestamp();
  std::time_t after = std::time(nullptr);
  ASSERT_TRUE(std::regex_match(ts, std::regex(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})"))) << ts;
  auto format = [](std::time_t t) {
    // Copied at once, since localtime returns a pointer to storage that a later call may
    // overwrite.
    const std::tm local = *std::localtime(&t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(text);
  };
  EXPECT_TRUE(ts == format(before) || ts == format(after)) << ts;
}

}  // namespace
}  // namespace tessaly
