/*
 * Runs write_output and copy_input in a temporary folder and compares what they return with the
 * names and bytes that end up there. The cases cover names already taken, a partner slot that must
 * be free at the same second, writes and copies that cannot succeed, and several threads after one
 * name. Most cases check the whole folder as well as the result, so that a stray or overwritten
 * file shows.
 */
#include "documents/output_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

TEST(WriteOutput, ATakenNameMovesTheOutputToTheNextFreeSecond) {
  temp_folder dir;
  const output_slot fu{dir.path(), "fu_", "report", ".txt"};
  dir.write("fu_report_2024-12-31_23-59-59.txt", "first");
  // A directory takes a name just as a file does. With 23-59-59 and 00-00-00 both taken, the
  // search steps twice, over the turn of the year, to 00-00-01.
  std::filesystem::create_directory(dir.file("fu_report_2025-01-01_00-00-00.txt"));

  const published_output out = write_output(fu, "2024-12-31_23-59-59", "second", {});
  ASSERT_TRUE(out.published);
  EXPECT_EQ(out.timestamp, "2025-01-01_00-00-01");
  EXPECT_EQ(out.path, dir.file("fu_report_2025-01-01_00-00-01.txt"));
  EXPECT_EQ(read_bytes(out.path), "second");
  EXPECT_EQ(read_bytes(dir.file("fu_report_2024-12-31_23-59-59.txt")), "first");

  // A free name is taken as it is.
  const published_output free = write_output(fu, "2024-03-05_14-07-09", "third", {});
  EXPECT_EQ(free.path, dir.file("fu_report_2024-03-05_14-07-09.txt"));
  // No later second exists for a timestamp of another form.
  dir.write("fu_report_now.txt", "x");
  EXPECT_FALSE(write_output(fu, "now", "lost?", {}).published);
  // The first file, the directory, two outputs and fu_report_now.txt: the refused write added no
  // fifth output or leftover.
  EXPECT_EQ(dir.names().size(), 5u);
}

TEST(WriteOutput, APartnerKeepsBothOutputsOnOneSecond) {
  temp_folder dir;
  const output_slot an{dir.path(), "an_", "doc", ".csv"};
  const output_slot ge{dir.path(), "ge_", "doc", ".csv"};
  // Another run left a copy at the first second and an an_ file at the second.
  dir.write("ge_doc_2024-03-05_14-07-09.csv", "old copy");
  dir.write("an_doc_2024-03-05_14-07-10.csv", "old an");
  // 09 is free for an_ but taken for ge_, and 10 the other way round, so 11 is the first second
  // free for both.
  const published_output an_file = write_output(an, "2024-03-05_14-07-09", "an", {}, &ge);
  EXPECT_EQ(an_file.timestamp, "2024-03-05_14-07-11");
  // The returned timestamp is passed on, not the first one: from 09 the ge_ file alone would
  // settle on 10, apart from its an_ file.
  const published_output ge_file = write_output(ge, an_file.timestamp, "ge", {});
  EXPECT_EQ(ge_file.path, dir.file("ge_doc_2024-03-05_14-07-11.csv"));
}

TEST(WriteOutput, FailuresLeaveNothing) {
  temp_folder dir;
  const output_slot gone{dir.file("missing"), "fu_", "x", ".txt"};
  EXPECT_FALSE(write_output(gone, "2024-03-05_14-07-09", "x", {}).published);
  // A name longer than the file system allows.
  const output_slot long_name{dir.path(), "fu_", std::string(250, 'x'), ".txt"};
  // The name would have 3 + 250 + 1 + 19 + 4 = 277 characters.
  EXPECT_FALSE(write_output(long_name, "2024-03-05_14-07-09", "x", {}).published);
  EXPECT_TRUE(dir.names().empty());
}

TEST(WriteOutput, WritersAtOnceEachGetTheirOwnName) {
  temp_folder dir;
  const output_slot fu{dir.path(), "fu_", "same", ".txt"};
  constexpr int writers = 6;
  std::vector<std::thread> threads;
  // Sized before the threads start, so that each one assigns its own element and the vector never
  // reallocates under them.
  std::vector<published_output> outputs(writers);
  for (int i = 0; i < writers; ++i) {
    // `i` is captured by value because the loop goes on changing it; the rest is by reference and
    // outlives the join.
    threads.emplace_back(
        [&, i] { outputs[i] = write_output(fu, "2024-03-05_14-07-09", std::to_string(i), {}); });
  }
  for (std::thread& thread : threads) thread.join();
  strings contents;
  for (const published_output& out : outputs) {
    ASSERT_TRUE(out.published);
    contents.push_back(read_bytes(out.path));
  }
  // Which writer gets which second depends on scheduling, so only the sorted contents can be
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (strings{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(dir.names(),
            (strings{"fu_same_2024-03-05_14-07-09.txt", "fu_same_2024-03-05_14-07-10.txt",
                     "fu_same_2024-03-05_14-07-11.txt", "fu_same_2024-03-05_14-07-12.txt",
                     "fu_same_2024-03-05_14-07-13.txt", "fu_same_2024-03-05_14-07-14.txt"}));
}

TEST(CopyInput, CopiesEveryByteOrNothing) {
  temp_folder dir;
  const std::string ts = "2024-03-05_14-07-09";
  std::string big;
  // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once, NUL and
  // line ends included.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7 % 256);
  dir.write("big.docx", big);
  const published_output copy =
      copy_input(dir.file("big.docx"), {dir.path(), "ge_", "big", ".docx"}, ts);
  ASSERT_TRUE(copy.published);
  EXPECT_EQ(read_bytes(copy.path), big);

  dir.write("empty.txt", "");
  const output_slot ge{dir.path(), "ge_", "empty", ".txt"};
  EXPECT_EQ(read_bytes(copy_input(dir.file("empty.txt"), ge, ts).path), "");

  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_FALSE(copy_input(dir.file("missing.txt"), ge, ts).published);
  EXPECT_FALSE(copy_input(dir.file("folder"), ge, ts).published);
  // Both failed copies aimed at the ge_empty_ name, already taken at this second; a file made by
  // them would show here as an extra name.
  EXPECT_EQ(dir.names(), (strings{"big.docx", "empty.txt", "folder", "ge_big_" + ts + ".docx",
                                  "ge_empty_" + ts + ".txt"}));
}

}  // namespace
}  // namespace tessaly
