// CSV files through the real tessaly-cli: encrypt, then decrypt, gives back
// the cell texts with the missing cells in place; failures write nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/result_lines.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

const std::string bom = "\xEF\xBB\xBF";

// Runs tessaly-cli with the key file of `keys` and gives its stdout lines,
// each split at its tabs.
std::vector<strings> run_split(const temp_folder& keys, const strings& args) {
  std::vector<strings> lines;
  for (const std::string& line : testing::run_cli(keys, args).lines)
    lines.push_back(testing::fields(line));
  return lines;
}

bool is_encoded_text(const std::string& field) {
  return field.size() == 1001 && field.find_first_not_of("0123456789") == std::string::npos;
}

// The fields of each record of a written file whose cells hold no comma,
// quote or line break.
std::vector<strings> plain_records(std::string bytes) {
  EXPECT_TRUE(bytes.starts_with(bom));
  bytes.erase(0, bom.size());
  std::vector<strings> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    strings fields(1);
    for (char ch : bytes.substr(at, end - at)) {
      if (ch == ',') {
        fields.emplace_back();
      } else {
        fields.back().push_back(ch);
      }
    }
    records.push_back(fields);
    at = end + 2;
  }
  EXPECT_EQ(at, bytes.size()) << "every record ends with CR LF";
  return records;
}

struct round_trip_case {
  const char* stem;
  std::string input;
  std::vector<std::vector<bool>> present;  // where the an_ file holds encoded texts
  std::string decrypted;                   // the fu_ file after its byte-order mark
};

TEST(CliCsv, EncryptThenDecryptGivesBackTheCellTexts) {
  const std::vector<round_trip_case> cases = {
      {"mixed",
       bom + "007,\"a,b\",true\r\n012,,FALSE\r\n\r\nNA,\"say \"\"hi\"\"\",\n",
       {{true, true, true}, {true, false, true}, {false, false, false}, {false, true, false}},
       "7.0,\"a,b\",True\r\n12.0,,False\r\n,,\r\n,\"say \"\"hi\"\"\",\r\n"},
      {"sjis_one_column",
       "\x83\x65\x83\x58\x83\x67\r\n\r\nnull\r\n 12 \r\n",  // テスト in Shift_JIS
       {{true}, {false}, {false}, {true}},
       "テスト\r\n\"\"\r\n\"\"\r\n 12 \r\n"},
      {"integers",
       "-0,18446744073709551615\n+5,007\n",
       {{true, true}, {true, true}},
       "0,18446744073709551615\r\n5,7\r\n"},
  };
  temp_folder keys, dir;
  for (const round_trip_case& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string input = dir.write(std::string(c.stem) + ".csv", c.input);
    const std::vector<strings> encrypted = run_split(keys, {"encrypt", input});
    ASSERT_EQ(encrypted.size(), 1u);
    ASSERT_EQ(encrypted[0].size(), 4u);
    ASSERT_EQ(encrypted[0][0], "ok");
    const std::string an_path = encrypted[0][2];

    const std::vector<strings> records = plain_records(read_bytes(an_path));
    ASSERT_EQ(records.size(), c.present.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (records[r] == strings{"\"\""}) {
        EXPECT_EQ(c.present[r], std::vector<bool>{false}) << "row " << r;
        continue;
      }
      ASSERT_EQ(records[r].size(), c.present[r].size()) << "row " << r;
      for (std::size_t col = 0; col < records[r].size(); ++col) {
        EXPECT_EQ(is_encoded_text(records[r][col]), c.present[r][col]) << r << "," << col;
        if (!c.present[r][col]) {
          EXPECT_EQ(records[r][col], "");
        }
      }
    }
    const std::string ge_path = dir.file("ge_" + an_path.substr(dir.file("an_").size()));
    EXPECT_EQ(encrypted[0][3], escaped_field(ge_path));
    EXPECT_EQ(read_bytes(ge_path), c.input);

    const std::vector<strings> decrypted = run_split(keys, {"decrypt", an_path});
    ASSERT_EQ(decrypted.size(), 1u);
    ASSERT_EQ(decrypted[0].size(), 3u);
    ASSERT_EQ(decrypted[0][0], "ok");
    EXPECT_EQ(read_bytes(decrypted[0][2]), bom + c.decrypted);
  }
}

TEST(CliCsv, FailuresWriteNothing) {
  temp_folder keys, dir;
  const std::string forty(40, 'x');
  std::string rows;  // a megabyte of data
  while (rows.size() < (1u << 20)) rows += "12345,Tokyo,3.25,true\r\n";
  const strings inputs = {
      dir.write("limit.csv", forty + "\n" + forty + "\n" + std::string(21, 'y') + "\n"),
      dir.write("huge.csv", rows),
      dir.write("longer.csv", "a\nb,c\n"),
      dir.write("unclosed.csv", "a,\"b\n"),
      dir.write("empty.csv", ""),
  };

  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const std::vector<strings> lines = run_split(keys, args);
  const strings reasons = {"limit", "limit", "unreadable", "unreadable", "unreadable"};
  ASSERT_EQ(lines.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(lines[i], (strings{"error", escaped_field(inputs[i]), reasons[i]}));
  }
  EXPECT_EQ(dir.names().size(), inputs.size());  // no an_ and no ge_ file
}

TEST(CliCsv, DecryptionMarksCellsThatAreNoEncodedText) {
  temp_folder keys, dir;
  const std::vector<strings> encrypted =
      run_split(keys, {"encrypt", dir.write("one.csv", "abc\nxyz\n")});
  ASSERT_EQ(encrypted.size(), 1u);
  ASSERT_EQ(encrypted[0][0], "ok");
  const std::vector<strings> cells = plain_records(read_bytes(encrypted[0][2]));
  ASSERT_EQ(cells.size(), 2u);

  // Beside the encoded texts: an integer column ("0" would decode as the
  // empty marker if it were passed on) and a text that is no encoded text.
  const std::string forged = dir.write("an_forged_2024-03-05_14-07-09.csv",
                                       cells[0][0] + ",5,junk\n" + cells[1][0] + ",0,\n");
  const std::vector<strings> decrypted = run_split(keys, {"decrypt", forged});
  ASSERT_EQ(decrypted.size(), 1u);
  // The written fu_ file is named.
  ASSERT_EQ(decrypted[0].size(), 4u);
  EXPECT_EQ((strings{decrypted[0][0], decrypted[0][1], decrypted[0][2]}),
            (strings{"error", escaped_field(forged), "undecodable"}));
  const std::string fu_path = decrypted[0][3];
  EXPECT_EQ(fu_path.rfind(escaped_field(dir.file("fu_forged_")), 0), 0u) << fu_path;
  EXPECT_EQ(read_bytes(fu_path), bom + "abc,Error,Error\r\nxyz,Error,\r\n");
}

}  // namespace
}  // namespace tessaly
