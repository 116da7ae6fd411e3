// tessaly-cli encrypt and decrypt, run as the real program on files in a
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/result_lines.h"
#include "documents/text_encodings.h"
#include "tests/core/cli_runner.h"
#include "tests/core/code_page_text.h"
#include "tests/core/japanese_code_page.h"
#include "tests/core/platform_files.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using strings = std::vector<std::string>;

using run_result = testing::cli_run;
using testing::run_cli;

// Splits at real tabs only, so an escaped tab within a path stays inside its field, and the fields
// come back still escaped. A line with nothing in it gives no field at all, and an empty field
// after a last tab is dropped; callers check the size before they index where the count matters.
strings fields(const std::string& line) {
  strings parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

// A path as the result lines write it (backslashes on Windows).
std::string shown(const std::string& path) { return escaped_field(path); }

// Nineteen characters, as in 2024-03-05_14-07-09; the tests below cut exactly that many out of a
// name. Only the shape is checked, not whether the month or hour exists.
const std::regex timestamp(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})");

// Both passes decrypt with the same command, so a difference between batch_text and single_text
// stems from how encrypt read the bytes, with or without --single.
TEST(CliFiles, TextFilesOfEachEncodingThereAndBack) {
  struct Case {
    const char* stem;
    std::string bytes;
    std::string batch_text;  // decrypted, with CR LF, as written_text() writes it
    std::string single_text;
  };
  const std::string hello_utf8 = "\u3053\u3093\u306B\u3061\u306F\r\nok";
  // UTF-8 that is also valid cp932: batch encryption reads the system's own
  // encoding first, UTF-8 on Linux, cp932 on a Japanese Windows.
  const std::string hello_batch =
      batch_text_order.front() == text_encoding::utf8
          ? hello_utf8
          : "\u7E3A\u8599\uFF53\u7E3A\uFF6B\u7E3A\uFF61\u7E3A\uFF6F\r\nok";
  // The UTF-16 and UTF-32 inputs give their length of 8 because they hold zero bytes, at which a
  // plain literal would end. In sjis the bytes 81 60 tell the two modes apart: batch reads them as
  // U+FF5E, --single as U+301C. The cp932 input ends in a lone CR, which comes back as CR LF. In
  // bom the literal is split after \xBF, since the hex escape would otherwise take the letters abc
  // as further digits.
  const Case cases[] = {
      {"utf8", hello_utf8, hello_batch, hello_utf8},
      {"utf16le", std::string("\xFF\xFE\x42\x30\r\0\n\0", 8), "\uFEFF\u3042\r\n",
       "\uFEFF\u3042\r\n"},
      {"utf32be", std::string("\0\0\xFE\xFF\0\0\x30\x42", 8), "\uFEFF\u3042", "\uFEFF\u3042"},
      {"sjis", "\x82\xA0\x81\x60\n", "\u3042\uFF5E\r\n", "\u3042\u301C\r\n"},
      {"cp932", "\x87\x40\r", "\u2460\r\n", "\u2460\r\n"},
      {"bom",
       "\xEF\xBB\xBF"
       "abc",
       "\uFEFF"
       "abc",
       "\uFEFF"
       "abc"},
      {"empty", "", "", ""},
  };
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "--single" : "batch");
    // New folders for each pass: the count of names at the end holds only if dir starts empty, and
    // the key file in a folder of its own stays out of that count.
    temp_folder keys, dir;
    strings inputs;
    for (const Case& c : cases) inputs.push_back(dir.write(std::string(c.stem) + ".txt", c.bytes));
    strings args = {"encrypt"};
    if (single) args.push_back("--single");
    args.insert(args.end(), inputs.begin(), inputs.end());
    run_result enc = run_cli(keys, args);
    ASSERT_EQ(enc.status, 0) << enc.err;
    ASSERT_EQ(enc.lines.size(), std::size(cases));

    strings encrypted;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      strings f = fields(enc.lines[i]);
      ASSERT_EQ(f.size(), 4u) << enc.lines[i];
      EXPECT_EQ(f[0], "ok");
      EXPECT_EQ(f[1], shown(inputs[i]));
      // an_ and ge_ carry one timestamp, and the copy holds the input's bytes.
      const std::string prefix = shown(dir.file(std::string("an_") + c.stem + "_"));
      // This has to stop the test on a mismatch: a path shorter than the prefix would make the
      // next substr throw.
      ASSERT_EQ(f[2].substr(0, prefix.size()), prefix);
      const std::string ts = f[2].substr(prefix.size(), 19);
      EXPECT_TRUE(std::regex_match(ts, timestamp)) << f[2];
      // Nothing may stand between timestamp and extension: the stem utf8 gives an_utf8_, 19
      // characters, then .txt. The ge_ name is then built from the same ts, which proves that the
      // two share it.
      EXPECT_EQ(f[2], prefix + ts + ".txt");
      EXPECT_EQ(f[3], shown(dir.file(std::string("ge_") + c.stem + "_" + ts + ".txt")));
      EXPECT_EQ(read_bytes(f[3]), c.bytes);
      const std::string digits = read_bytes(f[2]);
      // The empty text is the one case with a short form, a single 0. Each other input gives 1001
      // digits, whatever its length or encoding.
      if (c.bytes.empty()) {
        EXPECT_EQ(digits, "0");
      } else {
        EXPECT_EQ(digits.size(), 1001u);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
      }
      encrypted.push_back(f[2]);
    }

    // The an_ paths go in by the order of the cases, so that line i of the output can be compared
    // with case i.
    strings dec_args = {"decrypt"};
    dec_args.insert(dec_args.end(), encrypted.begin(), encrypted.end());
    run_result dec = run_cli(keys, dec_args);
    ASSERT_EQ(dec.status, 0) << dec.err;
    ASSERT_EQ(dec.lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      strings f = fields(dec.lines[i]);
      ASSERT_EQ(f.size(), 3u) << dec.lines[i];
      EXPECT_EQ(f[0], "ok");
      EXPECT_EQ(f[1], encrypted[i]);
      const std::string prefix = shown(dir.file(std::string("fu_") + c.stem + "_"));
      EXPECT_EQ(f[2].substr(0, prefix.size()), prefix);
      EXPECT_EQ(read_bytes(f[2]), testing::written_text(single ? c.single_text : c.batch_text))
          << c.stem;
    }
    EXPECT_EQ(dir.names().size(), 4 * std::size(cases));  // input, an_, ge_, fu_
  }
}

TEST(CliFiles, EncryptReportsEveryFileAndWritesNothingForFailures) {
  temp_folder keys, dir;
  // Each input after the first fails for a different cause: 101 characters are too many, 0x82
  // alone is neither whole UTF-8 nor whole Shift_JIS, the upper-case .TXT is not taken as a text
  // file despite its good content, and missing.txt is only named, not written.
  const strings inputs = {
      dir.write("good.txt", "abc"), dir.write("long.txt", std::string(101, 'x')),
      dir.write("bad.txt", "\x82"), dir.write("REPORT.TXT", "abc"),
      dir.file("missing.txt"),
  };
  strings args = {"encrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  run_result r = run_cli(keys, args);
  // One failed file is enough for status 1, even though good.txt was encrypted.
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + shown(inputs[1]) + "\tlimit");
  EXPECT_EQ(r.lines[2], "error\t" + shown(inputs[2]) + "\tunreadable");
  EXPECT_EQ(r.lines[3], "error\t" + shown(inputs[3]) + "\tunsupported-kind");
  EXPECT_EQ(r.lines[4], "error\t" + shown(inputs[4]) + "\tunreadable");
  EXPECT_EQ(dir.names().size(), 4u + 2u);  // the inputs and good.txt's two outputs
}

TEST(CliFiles, DecryptGoesOnAfterAnUnreadableFile) {
  temp_folder keys, dir;
  run_result enc = run_cli(keys, {"encrypt", dir.write("a.txt", "one"), dir.write("b.txt", "two")});
  ASSERT_EQ(enc.status, 0) << enc.err;
  const std::string an_a = fields(enc.lines[0])[2], an_b = fields(enc.lines[1])[2];
  // The good files stand first and last, so the last line shows that the run went on past the
  // three between them. an_bad has a fitting name but bytes that cannot be read as encoded text;
  // notes.txt has no an_ name and is skipped; an_odd holds digits that can be read but not
  // decoded.
  const strings inputs = {
      an_a,
      dir.write("an_bad_2024-03-05_14-07-09.txt", "\x82\xA0"),
      dir.write("notes.txt", "abc"),
      dir.write("an_odd_2024-03-05_14-07-09.txt", "123"),
      an_b,
  };
  strings args = {"decrypt"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  run_result r = run_cli(keys, args);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(fields(r.lines[0])[0], "ok");
  EXPECT_EQ(r.lines[1], "error\t" + shown(inputs[1]) + "\tunreadable");
  EXPECT_EQ(r.lines[2], "skipped\t" + shown(inputs[2]) + "\tnot-an-file");
  const strings undecodable = fields(r.lines[3]);
  // Unlike an unreadable file, an undecodable one still gets an output, which the fourth field
  // names. Its timestamp cannot be known beforehand, so the expected line below borrows that
  // field, and the file's content is checked on its own.
  ASSERT_EQ(undecodable.size(), 4u) << r.lines[3];
  EXPECT_EQ(r.lines[3], "error\t" + shown(inputs[3]) + "\tundecodable\t" + undecodable[3]);
  EXPECT_EQ(read_bytes(undecodable[3]), "Error");
  ASSERT_EQ(fields(r.lines[4])[0], "ok");
  EXPECT_EQ(read_bytes(fields(r.lines[0])[2]), "one");
  EXPECT_EQ(read_bytes(fields(r.lines[4])[2]), "two");
}

// Paths holding TAB, LF, CR or a backslash stay one field of one line.
// (Windows names hold none of them; its backslashes between folders are
// escaped in the cross-platform round trip.)
TEST(CliFiles, PathsWithTabsLineBreaksAndBackslashesAreEscaped) {
  if (!testing::names_take_control_characters()) GTEST_SKIP() << "no such file names here";
  temp_folder keys, dir;
  // The name holds a real tab, backslash, line feed and carriage return, in that order. Written
  // out raw, the tab would add a field and the line feed would break the line in two.
  const std::string input = dir.write("a\tb\\c\nd\re.txt", "abc");
  const run_result r = run_cli(keys, {"encrypt", input});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  std::string ts;
  for (const std::string& name : dir.names()) {
    // The last 23 characters are the 19 of the timestamp and the 4 of .txt. Taking them from the
    // folder instead of the result line ties the line to a file that exists.
    if (name.starts_with("an_")) ts = name.substr(name.size() - 23, 19);
  }
  const std::string escaped = "a\\tb\\\\c\\nd\\re";
  // The whole line is compared, so the one timestamp has to fit both the an_ and the ge_ path.
  EXPECT_EQ(r.lines[0], "ok\t" + dir.path() + "/" + escaped + ".txt\t" + dir.path() + "/an_" +
                            escaped + "_" + ts + ".txt\t" + dir.path() + "/ge_" + escaped + "_" +
                            ts + ".txt");
}

TEST(CliFiles, AStandardOutputThatCannotBeWrittenIsNoSuccess) {
  if (testing::refusing_output().empty()) GTEST_SKIP() << "no file here refuses writes";
  temp_folder keys, dir;
  const std::string input = dir.write("doc.txt", "abc");
  const std::string key = testing::test_key_file(keys);
  // One command that reports on files and one that gets its text from the standard input; both
  // must end with status 2, not the 1 that a failed file gives.
  for (const strings& args : {strings{"encrypt", input}, strings{"encode"}}) {
    testing::cli_call call;
    call.args = {"--key-file", key};
    call.args.insert(call.args.end(), args.begin(), args.end());
    call.input = "abc";
    call.stdout_path = testing::refusing_output();
    const run_result r = testing::run_cli_call(keys, call);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("cannot write the standard output"), std::string::npos) << r.err;
  }
}

// Several an_ files of one document decrypted in one run, and runs at the
// same moment: every output keeps its own name, none replaces another.
TEST(CliFiles, RunsAtOnceNeverReplaceEachOthersOutputs) {
  temp_folder keys, dir;
  const std::string key = testing::test_key_file(keys);
  const std::string input = dir.write("same.txt", "same");
  constexpr int runs = 4;
  auto at_once = [&](const strings& args) {
    // Each thread has a folder and a result slot of its own, and both vectors have their full size
    // before the first thread starts, so no slot moves while a run writes to it.
    std::vector<temp_folder> io(runs);
    std::vector<run_result> results(runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < runs; ++i) {
      // The index is captured by value because the loop changes it while the threads run. The
      // other captures are references, valid because every thread is joined before the lambda
      // returns.
      threads.emplace_back([&, i] {
        testing::cli_call call;
        call.args = {"--key-file", key};
        call.args.insert(call.args.end(), args.begin(), args.end());
        results[i] = testing::run_cli_call(io[i], call);
      });
    }
    for (std::thread& thread : threads) thread.join();
    strings written;
    for (const run_result& r : results) {
      EXPECT_EQ(r.status, 0) << r.err;
      for (const std::string& line : r.lines) {
        const strings f = fields(line);
        EXPECT_EQ(f[0], "ok") << line;
        // Drops the state and the input path and keeps the outputs: two for a line of encrypt, one
        // for a line of decrypt.
        written.insert(written.end(), f.begin() + 2, f.end());
      }
    }
    return written;
  };

  const strings encrypted = at_once({"encrypt", input});
  ASSERT_EQ(encrypted.size(), 2u * runs);
  strings an_files;
  // The paths come in pairs, an_ then ge_. Skipping the folder and 4 more characters, the slash
  // and the three of an_ or ge_, leaves the rest of the name, which must be equal in both.
  for (std::size_t i = 0; i < encrypted.size(); i += 2) {
    // Each run's an_ and ge_ files share their timestamp.
    EXPECT_EQ(encrypted[i].substr(dir.path().size() + 4),
              encrypted[i + 1].substr(dir.path().size() + 4));
    an_files.push_back(encrypted[i]);
  }
  strings decrypt = {"decrypt"};
  decrypt.insert(decrypt.end(), an_files.begin(), an_files.end());
  const strings decrypted = at_once(decrypt);
  // Each of the 4 runs decrypts all 4 an_ files, so 16 outputs compete for names made from the
  // same stem.
  ASSERT_EQ(decrypted.size(), std::size_t{runs} * runs);
  for (const std::string& fu : decrypted) EXPECT_EQ(read_bytes(fu), "same") << fu;
  // One input, 8 files from encrypting and 16 from decrypting make 25; a replaced file would lower
  // the count.
  EXPECT_EQ(dir.names().size(), 1u + 2 * runs + runs * runs) << "nothing replaced";
}

// A system code page that lacks characters of a decrypted text (Shift_JIS
// on POSIX, cp932 on Windows): that fu_ file is UTF-8 with one byte-order
// mark, the others stay in the code page, and the run goes on.
TEST(CliFiles, TextTheCodePageCannotHoldIsWrittenAsUtf8) {
  temp_folder keys, dir, locales;
  const std::optional<strings> japanese = testing::japanese_code_page_env(locales.path());
  if (!japanese) GTEST_SKIP() << "no Japanese code page here (localedef, or code page 932)";

  struct Case {
    const char* stem;
    std::string text;   // UTF-8
    std::string bytes;  // of the fu_ file
  };
  const Case cases[] = {
      {"emoji", "Gr\u00FC\u00DFe \U0001F600\n", "\xEF\xBB\xBFGr\u00FC\u00DFe \U0001F600\r\n"},
      // A marked UTF-8 file comes back byte for byte: its U+FEFF is the mark.
      {"bom",
       "\uFEFF"
       "bom",
       "\xEF\xBB\xBF"
       "bom"},
      {"japanese", "\u65E5\u672C\u8A9E\n", "\x93\xFA\x96\x7B\x8C\xEA\r\n"},
  };
  strings decrypt = {"decrypt"};
  for (const Case& c : cases) {
    // Encryption runs in the usual environment, and --single reads these inputs as the UTF-8 they
    // are; the Japanese code page is set for the decryption alone.
    const run_result enc =
        run_cli(keys, {"encrypt", "--single", dir.write(std::string(c.stem) + ".txt", c.text)});
    ASSERT_EQ(enc.lines.size(), 1u) << enc.err;
    decrypt.push_back(fields(enc.lines[0])[2]);
  }
  testing::cli_call call;
  call.args = {"--key-file", testing::test_key_file(keys)};
  call.args.insert(call.args.end(), decrypt.begin(), decrypt.end());
  call.env = *japanese;
  const run_result r = testing::run_cli_call(keys, call);
  // Falling back to UTF-8 counts as success: status 0, and three fields on each line.
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const strings f = fields(r.lines[i]);
    ASSERT_EQ(f.size(), 3u) << r.lines[i];
    EXPECT_EQ(f[0], "ok");
    EXPECT_EQ(read_bytes(f[2]), cases[i].bytes) << cases[i].stem;
  }
}

}  // namespace
}  // namespace tessaly
