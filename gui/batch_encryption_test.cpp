// Batch encryption on the real Tk with real files: the run, its result
// line, the outputs beside each input, and runs that overlap or lose their
// window while they work.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/flow_entries.h"
#include "gui/main_window.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

std::string get(std::initializer_list<tcl::obj> words) {
  return tcl::call(gui_interp(), words).text;
}

// Opens a batch-encryption window on `paths` and gives its path.
std::string open_batch(const std::vector<std::string>& paths) {
  // The choice is set before memain, because open_flow asks for the files before it opens its
  // window. pump then lets Tk handle what is pending, so that the newest status window is this
  // one.
  choose(paths);
  memain(gui_interp(), test_key);
  pump();
  return newest_status_window();
}

// One byte for each character, so n is the text's length in characters and in bytes alike.
std::string ascii(int n) { return std::string(n, 'x'); }

// The timestamp part of an output name: an_<stem>_<timestamp><suffix>.
std::string stamp_of(const std::string& name, const std::string& stem) {
  // Skips the three-character prefix, the stem and an underscore: for the stem "one" the timestamp
  // starts at 3 + 3 + 1 = 7 and takes 19 characters. ge_ is as long as an_, so copies are cut the
  // same way.
  return name.substr(3 + stem.size() + 1, 19);
}

// One input file and what the run must make of it; expect_outputs checks the folder against it.
struct input {
  std::string name;
  std::string bytes;
  bool encrypted;  // gets its an_ file and ge_ copy
};

// Finds outputs by prefix, since their timestamps are not known beforehand. The underscore after
// the stem keeps one input's outputs apart from those of a longer name that begins alike.
void expect_outputs(const scratch_folder& folder, const std::vector<input>& inputs) {
  for (const input& in : inputs) {
    SCOPED_TRACE(in.name);
    std::string stem = in.name.substr(0, in.name.rfind('.'));
    std::vector<std::string> an = folder.names_with("an_" + stem + "_");
    std::vector<std::string> ge = folder.names_with("ge_" + stem + "_");
    // These two must be ASSERTs: an[0] and ge[0] below would read past the end of an empty list. A
    // failure leaves this function only, and the calling test goes on.
    ASSERT_EQ(an.size(), in.encrypted ? 1u : 0u);
    ASSERT_EQ(ge.size(), in.encrypted ? 1u : 0u);
    if (!in.encrypted) continue;
    EXPECT_EQ(folder.read(ge[0]), in.bytes);
    // An input's two outputs must carry one and the same timestamp, which is what pairs them.
    EXPECT_EQ(stamp_of(an[0], stem), stamp_of(ge[0], stem));
    std::string digits = folder.read(an[0]);
    if (in.bytes.empty()) {
      EXPECT_EQ(digits, "0");
    } else {
      // The length is the same for every non-empty text, be it 1 character or 100.
      EXPECT_EQ(digits.size(), 1001u);
      EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    }
  }
}

// A file that fails changes the result line but does not stop the others, so the good files of a
// failing case still need their outputs. In the 100-character case the line break counts as one
// character: 48 + 1 + 51 = 100 passes although the file has 101 bytes, while ascii(101) is
// refused.
TEST(BatchEncryption, RunEncryptsEachFileAndTellsWhetherAnyFailed) {
  const std::string ok = "正常終了";
  const std::string failed = "一部エラー";
  // With the usual limit of 255 bytes for a file name, the input takes 240 + 4 = 244, but an
  // output takes 3 + 240 + 1 + 19 + 4 = 267.
  const std::string long_stem(240, 's');  // the input fits, its outputs' names do not
  struct {
    const char* what;
    std::vector<input> inputs;
    std::string result;
  } cases[] = {
      {"the second of three over the limit",
       {{"one.txt", "first", true}, {"two.txt", ascii(101), false}, {"three.txt", "third", true}},
       failed},
      {"each file has its own limit", {{"a.txt", ascii(60), true}, {"b.txt", ascii(60), true}}, ok},
      {"exactly 100 characters, line breaks counted, and an empty file",
       {{"full.txt", ascii(48) + "\r\n" + ascii(51), true}, {"empty.txt", "", true}},
       ok},
      {"a text in none of the encodings",
       {{"bad.txt", "\x81\x20", false}, {"good.txt", "good", true}},
       failed},
      {"a suffix of no kind is refused",
       {{"upper.TXT", "text", false}, {"good.txt", "good", true}},
       failed},
      {"outputs that cannot be written",
       {{long_stem + ".txt", "text", false}, {"good.txt", "good", true}},
       failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gui();
    scratch_folder folder;
    std::vector<std::string> paths;
    for (const input& in : c.inputs) paths.push_back(folder.write(in.name, in.bytes));
    std::string w = open_batch(paths);
    press(w, "button_a");
    finish_runs();
    // The whole list is compared, so a count line, run button or running label left behind fails
    // the case too.
    EXPECT_EQ(shown(w), (std::vector<std::string>{label_line("\n"), button_line("終了", 20),
                                                  label_line(c.result, 15, "red")}));
    expect_outputs(folder, c.inputs);
    // Each input stays and each encrypted one adds two files, so the first case must end with 3 +
    // 2 * 2 = 7. A stray or partly written file would break the sum.
    EXPECT_EQ(folder.names().size(),
              c.inputs.size() + 2 * static_cast<std::size_t>(std::count_if(
                                        c.inputs.begin(), c.inputs.end(),
                                        [](const input& in) { return in.encrypted; })));
  }
  EXPECT_TRUE(background_errors().empty());
}

// Each folder must end with three files: its input and that input's two outputs.
TEST(BatchEncryption, FilesFromDifferentFoldersGetTheirOutputsBesideThem) {
  reset_gui();
  scratch_folder first;
  scratch_folder second;
  std::string w = open_batch({first.write("a.txt", "aaa"), second.write("b.txt", "bbb")});
  press(w, "button_a");
  finish_runs();
  expect_outputs(first, {{"a.txt", "aaa", true}});
  expect_outputs(second, {{"b.txt", "bbb", true}});
  EXPECT_EQ(first.names().size(), 3u);
  EXPECT_EQ(second.names().size(), 3u);
  EXPECT_EQ(shown(w).back(), label_line("正常終了", 15, "red"));
}

// The gate holds the worker in the middle of its run, so that the window can be examined in that
// state without a race.
TEST(BatchEncryption, WhileARunWorksTheMainWindowAnswersAndTheRunButtonIsGone) {
  reset_gui();
  scratch_folder folder;
  working_directory cwd(folder.path());
  worker_gate gate;
  build_main_window(gui_interp(), test_key, [] {});
  // The main window's batch-encryption button starts the flow.
  choose({folder.write("a.txt", "aaa"), folder.write("b.txt", "bbb")});
  tcl::run(gui_interp(), {".btn3", "invoke"});
  pump();
  std::string w = newest_status_window();
  press(w, "button_a");
  press(w, "button_a");  // a second press starts nothing
  // Until the worker has arrived, the checks below could look at a run that has not begun.
  ASSERT_TRUE(gate.wait_for_arrivals(1));
  pump();
  // Running: the tall blank line and the running label only.
  EXPECT_EQ(shown(w), (std::vector<std::string>{label_line("\n"), label_line("実行中...", 15)}));
  // The UI thread is free: the main window's buttons open further flows
  // beside the running one.
  choose({folder.write("c.txt", "ccc")});
  tcl::run(gui_interp(), {".btn3", "invoke"});
  pump();
  std::string other = newest_status_window();
  EXPECT_NE(other, w);
  EXPECT_EQ(shown(other).back(), button_line("暗号化実行", 0));
  tcl::run(gui_interp(), {".btn4", "invoke"});
  EXPECT_NE(get({"winfo", "children", "."}).find(".keyboard"), std::string::npos);
  // With the gate still closed, no output may exist yet.
  EXPECT_TRUE(folder.names_with("an_").empty());

  // The gate has to open first, or finish_runs would wait for a worker that is still held.
  gate.open();
  finish_runs();
  // Arrivals are counted per file, so a run started by the second press would push the count above
  // 2.
  EXPECT_EQ(gate.arrived().size(), 2u);  // one run over the two files
  expect_outputs(folder, {{"a.txt", "aaa", true}, {"b.txt", "bbb", true}});
  // c.txt was chosen in the other window, but its run button was never pressed.
  EXPECT_TRUE(folder.names_with("an_c_").empty());
  EXPECT_EQ(shown(w).back(), label_line("正常終了", 15, "red"));
  EXPECT_TRUE(background_errors().empty());
}

// The two runs are given different endings, so a result line sent to the wrong window would show.
TEST(BatchEncryption, TwoWindowsRunAtOnceEachOnItsOwnFiles) {
  reset_gui();
  scratch_folder folder;
  worker_gate gate;
  std::string first = open_batch({folder.write("a.txt", ascii(101))});
  std::string second = open_batch({folder.write("b.txt", "b"), folder.write("c.txt", "c")});
  press(first, "button_a");
  press(second, "button_a");
  // Both workers are at work at the same time.
  ASSERT_TRUE(gate.wait_for_arrivals(2));
  gate.open();
  finish_runs();
  EXPECT_EQ(shown(first).back(), label_line("一部エラー", 15, "red"));
  EXPECT_EQ(shown(second).back(), label_line("正常終了", 15, "red"));
  expect_outputs(folder,
                 {{"a.txt", ascii(101), false}, {"b.txt", "b", true}, {"c.txt", "c", true}});
  EXPECT_TRUE(background_errors().empty());
}

// The run must not depend on its window: both files still get their outputs, and a result with no
// window left to show it must raise no Tcl background error.
TEST(BatchEncryption, ClosingTheWindowMidRunLetsTheWorkerFinishQuietly) {
  reset_gui();
  scratch_folder folder;
  worker_gate gate;
  std::string w = open_batch({folder.write("a.txt", "aaa"), folder.write("b.txt", "bbb")});
  press(w, "button_a");
  ASSERT_TRUE(gate.wait_for_arrivals(1));
  tcl::run(gui_interp(), {"destroy", w});
  // The destruction is handled before the gate opens, so the worker surely finishes after its
  // window has gone.
  pump();
  gate.open();
  finish_runs();
  EXPECT_EQ(get({"winfo", "exists", w}), "0");
  expect_outputs(folder, {{"a.txt", "aaa", true}, {"b.txt", "bbb", true}});
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
