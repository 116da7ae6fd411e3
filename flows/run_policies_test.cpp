// What each run does with each outcome of its files: which outcome goes on,
// which is noted for the ending, and which stops the run. Real files in a
// temporary folder, the run layer's own loops, and a report that records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "flows/batch_decryption.h"
#include "flows/batch_encryption.h"
#include "flows/command_line_run.h"
#include "flows/single_encryption.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::temp_folder;
using strings = std::vector<std::string>;

const key_parameters key{18, 407};

// Keeps the calls in their order. Only the file name of a path is kept, since the temporary folder
// in front of it is no part of what a case expects.
struct recording_report : run_report {
  strings tried;  // "<file name> <outcome word>"
  std::vector<run_ending> endings;
  void file_done(const std::string& path, const file_result& result) override {
    tried.push_back(std::filesystem::path(path).filename().string() + " " +
                    outcome_word(result.outcome));
  }
  void run_ended(run_ending ending) override { endings.push_back(ending); }
};

// One file of each kind of trouble, in one folder. The names longer than a
// file system allows for the output (but not for the input) make the write
// fail for any user, root included.
class flow_files {
 public:
  flow_files() {
    folder.write("hello.txt", "hello");
    folder.write("world.txt", "world");
    folder.write("limit.txt", std::string(101, 'a'));
    folder.write("garbled.txt", "\x81\x20");  // no encoding reads it
    folder.write("notes.md", "hello");
    folder.write("broken.docx", "no zip at all");
    folder.write(std::string(240, 'x') + ".txt", "hello");
    an_hello = encrypt_file(folder.file("hello.txt"), key, batch_text_order, ts).output_path;
    an_world = encrypt_file(folder.file("world.txt"), key, batch_text_order, ts).output_path;
    const std::string digits = testing::read_bytes(an_hello);
    folder.write("an_wrong_" + ts + ".txt", "12345");
    folder.write("an_garbled_" + ts + ".txt", "\xff\xff");
    folder.write("an_" + std::string(235, 'y') + "_2024-03.txt", digits);
  }

  // The path of a fixture by a short name.
  std::string operator[](const std::string& name) const {
    // Four short names stand for paths that are long or come from encrypt_file; any other name is
    // taken as a file name in the folder, with no check that it exists.
    if (name == "an_hello") return an_hello;
    if (name == "an_world") return an_world;
    if (name == "too_long") return folder.file(std::string(240, 'x') + ".txt");
    if (name == "an_too_long") return folder.file("an_" + std::string(235, 'y') + "_2024-03.txt");
    return folder.file(name);
  }
  strings paths(const strings& names) const {
    strings found;
    for (const std::string& name : names) found.push_back((*this)[name]);
    return found;
  }
  // What the recording report writes for a fixture and an outcome.
  std::string tried(const std::string& name, const char* word) const {
    return std::filesystem::path((*this)[name]).filename().string() + " " + word;
  }

 private:
  // The case tables spell this timestamp out in the names of the an_wrong and an_garbled files, so
  // a change here must be made there too.
  static inline const std::string ts = "2024-03-05_14-07-09";
  temp_folder folder;
  std::string an_hello, an_world;
};

struct policy_case {
  const char* name;
  strings files;
  run_ending ending;
  std::vector<std::pair<std::string, const char*>> tried;  // fixture, outcome word
  // The batch cases expect 1 when a file failed or was skipped, but 0 after undecodable units or a
  // stop; the single-file cases expect 1 for written and limit.
  int ppp;
};

void expect_run(const flow_files& files, const policy_case& c, const recording_report& report,
                int ppp) {
  SCOPED_TRACE(c.name);
  strings tried;
  for (const auto& [name, word] : c.tried) tried.push_back(files.tried(name, word));
  // Whole lists are compared, so a file that is missing, extra or out of order fails the case.
  EXPECT_EQ(report.tried, tried);
  // The list has one element because a run must report its ending exactly once.
  EXPECT_EQ(report.endings, std::vector<run_ending>{c.ending});
  EXPECT_EQ(ppp, c.ppp);
}

TEST(RunPolicies, BatchEncryptionSkipsEveryFailureAndGoesOn) {
  const flow_files files;
  const std::vector<policy_case> cases{
      {"all written",
       {"hello.txt", "world.txt"},
       run_ending::success,
       {{"hello.txt", "written"}, {"world.txt", "written"}},
       0},
      {"every failure noted, none stops",
       {"limit.txt", "garbled.txt", "notes.md", "broken.docx", "too_long", "hello.txt"},
       run_ending::some_files_failed,
       {{"limit.txt", "limit"},
        {"garbled.txt", "unreadable"},
        {"notes.md", "unsupported-kind"},
        {"broken.docx", "unreadable"},
        {"too_long", "write-failed"},
        {"hello.txt", "written"}},
       1},
  };
  for (const policy_case& c : cases) {
    batch_encryption::run_record run;
    run.key = key;
    run.file = files.paths(c.files);
    run.ppp = 1;  // set by the run itself before the first file
    recording_report report;
    batch_encryption::win_info(run, report);
    expect_run(files, c, report, run.ppp);
  }
}

TEST(RunPolicies, BatchDecryptionSkipsNoAnFilesAndStopsAtReadOrWriteErrors) {
  const flow_files files;
  // Where an_world comes after a troubled file, it shows what the run did: "written" when it went
  // on, absent from the list when it stopped.
  const std::vector<policy_case> cases{
      {"all written",
       {"an_hello", "an_world"},
       run_ending::success,
       {{"an_hello", "written"}, {"an_world", "written"}},
       0},
      {"no an file skipped",
       {"hello.txt", "notes.md", "an_world"},
       run_ending::some_files_skipped,
       {{"hello.txt", "not-an-file"}, {"notes.md", "not-an-file"}, {"an_world", "written"}},
       1},
      {"units that are no encoded text",
       {"an_wrong_2024-03-05_14-07-09.txt", "an_world"},
       run_ending::undecodable_units,
       {{"an_wrong_2024-03-05_14-07-09.txt", "undecodable"}, {"an_world", "written"}},
       0},
      {"a skipped file outweighs undecodable units",
       {"an_wrong_2024-03-05_14-07-09.txt", "hello.txt"},
       run_ending::some_files_skipped,
       {{"an_wrong_2024-03-05_14-07-09.txt", "undecodable"}, {"hello.txt", "not-an-file"}},
       1},
      {"unreadable file stops the run",
       {"an_hello", "an_garbled_2024-03-05_14-07-09.txt", "an_world"},
       run_ending::read_error,
       {{"an_hello", "written"}, {"an_garbled_2024-03-05_14-07-09.txt", "unreadable"}},
       0},
      {"output that cannot be written stops the run",
       {"an_too_long", "an_world"},
       run_ending::write_error,
       {{"an_too_long", "write-failed"}},
       0},
  };
  for (const policy_case& c : cases) {
    batch_decryption::run_record run;
    run.key = key;
    run.file = files.paths(c.files);
    recording_report report;
    batch_decryption::win_info(run, report);
    expect_run(files, c, report, run.ppp);
  }
}

TEST(RunPolicies, SingleFileEncryptionEndsWithADisplayForEachOutcome) {
  const flow_files files;
  struct single_case {
    policy_case policy;
    int flag;
  };
  const std::vector<single_case> cases{
      {{"written", {"hello.txt"}, run_ending::success, {{"hello.txt", "written"}}, 1}, 0},
      {{"limit", {"limit.txt"}, run_ending::limit, {{"limit.txt", "limit"}}, 1}, 1},
      {{"text in no encoding",
        {"garbled.txt"},
        run_ending::encoding_error,
        {{"garbled.txt", "unreadable"}},
        0},
       0},
      // Text and CSV files that cannot be read at all (here gone since the
      // choice) are no question of encodings.
      {{"text file that cannot be read",
        {"gone.txt"},
        run_ending::read_error,
        {{"gone.txt", "unreadable"}},
        0},
       0},
      {{"CSV file that cannot be read",
        {"gone.csv"},
        run_ending::read_error,
        {{"gone.csv", "unreadable"}},
        0},
       0},
      {{"Word document that does not open",
        {"broken.docx"},
        run_ending::word_read_error,
        {{"broken.docx", "unreadable"}},
        0},
       0},
      {{"no document kind",
        {"notes.md"},
        run_ending::unsupported_kind,
        {{"notes.md", "unsupported-kind"}},
        0},
       0},
      {{"write failure", {"too_long"}, run_ending::write_error, {{"too_long", "write-failed"}}, 0},
       0},
  };
  for (const single_case& c : cases) {
    single_encryption::run_record run;
    run.key = key;
    run.file = files.paths(c.policy.files);
    run.dt_now = "2024-03-05_14-07-09";
    run.flag = 1 - c.flag;  // both flags are cleared by the run itself
    recording_report report;
    single_encryption::win_info(run, report);
    expect_run(files, c.policy, report, run.ppp);
    EXPECT_EQ(run.flag, c.flag) << c.policy.name;
  }
}

TEST(RunPolicies, CommandLineTriesEveryFileWhateverItsOutcome) {
  const flow_files files;
  recording_report encrypted;
  // hello.txt comes last, so its "written" shows that neither failure before it ended the run.
  EXPECT_EQ(encrypt_each(key, files.paths({"limit.txt", "notes.md", "hello.txt"}), batch_text_order,
                         encrypted),
            run_ending::some_files_failed);
  // The parentheses around the list keep the preprocessor from taking its commas as separators of
  // macro arguments.
  EXPECT_EQ(encrypted.tried,
            (strings{files.tried("limit.txt", "limit"), files.tried("notes.md", "unsupported-kind"),
                     files.tried("hello.txt", "written")}));

  // Where the window's run would stop, the command line goes on.
  recording_report decrypted;
  EXPECT_EQ(decrypt_each(
                key, files.paths({"an_garbled_2024-03-05_14-07-09.txt", "an_too_long", "an_world"}),
                decrypted),
            run_ending::some_files_failed);
  EXPECT_EQ(
      decrypted.tried,
      (strings{files.tried("an_garbled_2024-03-05_14-07-09.txt", "unreadable"),
               files.tried("an_too_long", "write-failed"), files.tried("an_world", "written")}));
  EXPECT_EQ(decrypted.endings, std::vector<run_ending>{run_ending::some_files_failed});

  recording_report clean;
  EXPECT_EQ(decrypt_each(key, files.paths({"an_hello"}), clean), run_ending::success);
}

// A report that cannot take a message (memory ran out while it built its
// display) loses that message; the run itself goes on and still ends.
TEST(RunPolicies, NothingAReportThrowsLeavesTheRun) {
  // Only file_done is replaced; run_ended still records, so the ending can be checked after the
  // message for each file was lost.
  struct throwing_report : recording_report {
    void file_done(const std::string&, const file_result&) override { throw std::bad_alloc(); }
  };
  const flow_files files;
  throwing_report report;
  batch_decryption::run_record run;
  run.key = key;
  // hello.txt is no an_ file, so some_files_skipped shows that its outcome counted although the
  // report threw when told of it.
  run.file = files.paths({"hello.txt", "an_world"});
  batch_decryption::win_info(run, report);
  EXPECT_EQ(report.endings, std::vector<run_ending>{run_ending::some_files_skipped});
}

}  // namespace
}  // namespace tessaly
