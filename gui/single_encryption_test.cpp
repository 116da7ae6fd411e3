// Single-file encryption on the real Tk with real files: its result, the
// limit panel, the displays of its read errors, and the timestamp taken at
// the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "documents/local_clock.h"
#include "gui/file_name_lines.h"
#include "gui/flow_entries.h"
#include "tests/core/code_page_text.h"
#include "tests/core/fault_injecting_primitives.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

// Stops before the run button, so a test can look at the window or let time pass between the
// choice and the run.
std::string open_single(const std::string& path) {
  choose({path});
  emain(gui_interp(), test_key);
  pump();
  return newest_status_window();
}

std::string run_single(const std::string& path) {
  std::string w = open_single(path);
  press(w, "button_a");
  finish_runs();
  return w;
}

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// Must keep the format of the timestamp in output names, because OutputsCarryTheTimeOfTheChoice
// compares the two as text.
std::string now_stamp() { return local_time_text("%Y-%m-%d_%H-%M-%S"); }

// Each case gets a fresh window and folder, then its lines, its topmost requests and its output
// files are compared.
TEST(SingleEncryption, EachOutcomeHasItsOwnDisplay) {
  // The four lines a window has before its run: blank1, the file name, the type and blank2.
  // Successful runs keep them and add to them.
  auto before_run = [](const std::string& stem, const std::string& type) {
    return std::vector<std::string>{label_line(""),
                                    label_line("ファイル名：" + stem, file_name_line_size()),
                                    label_line(type), label_line("")};
  };
  const std::string text_type = "ファイルタイプ：テキストファイル";
  auto then = [](std::vector<std::string> lines, std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  // The button comes before the result line, as run_end orders them; the running label is hidden
  // by then and so is absent.
  const std::vector<std::string> success{button_line("終了", 20),
                                         label_line("正常終了", 15, "red")};
  // The limit counts characters, not bytes: 99 times "あ" and a line feed are 100 characters but
  // 298 bytes in UTF-8, and still pass. One hundred and one characters bring the limit panel.
  struct {
    const char* what;
    std::string name, bytes;
    std::vector<std::string> lines;
    bool written;
    bool error_display;  // made topmost again
  } cases[] = {
      {"exactly 100 characters", "full.txt", repeat("あ", 99) + "\n",
       then(before_run("full", text_type), success), true, false},
      {"101 characters: the limit panel under the second blank line",
       "over.txt",
       repeat("あ", 101),
       {label_line(""), button_line("終了", 20), error_heading_line(),
        label_line("文字数エラー", 15), label_line("文字数は100文字までです。", 15, "red")},
       false,
       true},
      {"an empty text file", "empty.txt", "", then(before_run("empty", text_type), success), true,
       false},
      {"a cp932 file read as cp932", "maru.txt", "\x87\x40",
       then(before_run("maru", text_type), success), true, false},
      {"a text in none of the encodings", "bad.txt", "\x81\x20",
       then(before_run("bad", text_type),
            {label_line("実行中...", 15), label_line("Error"),
             label_line("文字コードが正しくありません", 0, "-", "-", "bottom")}),
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gui();
    scratch_folder folder;
    std::string path = folder.write(c.name, c.bytes);
    // Has to precede the opening of the window, so that its first topmost request is counted too.
    watch_topmost_requests();
    std::string w = open_single(path);
    EXPECT_TRUE(is_topmost(w));
    // Taken before the run, so the later comparison sees only what the run adds: one request for
    // an error display, none for a success.
    int requests = topmost_requests(w);
    press(w, "button_a");
    finish_runs();
    EXPECT_EQ(shown(w), c.lines);
    EXPECT_EQ(topmost_requests(w), requests + (c.error_display ? 1 : 0));
    // "full.txt" gives "full", the part that output names carry after their prefix.
    std::string stem = c.name.substr(0, c.name.rfind('.'));
    std::vector<std::string> an = folder.names_with("an_" + stem + "_");
    std::vector<std::string> ge = folder.names_with("ge_" + stem + "_");
    // The error cases expect neither output, so a half-finished pair would fail here as well.
    ASSERT_EQ(an.size(), c.written ? 1u : 0u);
    ASSERT_EQ(ge.size(), c.written ? 1u : 0u);
    if (c.written) {
      EXPECT_EQ(folder.read(ge[0]), c.bytes);
      // Dropping the three characters of "an_" and "ge_" leaves stem, timestamp and suffix, which
      // must agree within the pair.
      EXPECT_EQ(an[0].substr(3), ge[0].substr(3));
      if (c.bytes.empty()) {
        // An empty input still gets an an_ file, whose whole content is the single digit 0.
        EXPECT_EQ(folder.read(an[0]), "0");
      }
    }
  }
  EXPECT_TRUE(background_errors().empty());
}

// The stamp must come from the opening of the window, not from the press of the button.
TEST(SingleEncryption, OutputsCarryTheTimeOfTheChoice) {
  reset_gui();
  scratch_folder folder;
  std::string path = folder.write("later.txt", "later");
  // The opening lies between `earliest` and `latest`; the clock may tick meanwhile, so either
  // value is accepted below.
  std::string earliest = now_stamp();
  std::string w = open_single(path);
  std::string latest = now_stamp();
  // The user waits until the clock has moved on before pressing run.
  while (now_stamp() == latest) {
    // Keeps the window's events served while waiting. Once the loop ends, a stamp taken at the
    // press could match neither value.
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  press(w, "button_a");
  finish_runs();
  std::vector<std::string> an = folder.names_with("an_later_");
  ASSERT_EQ(an.size(), 1u);
  // "an_later_" is 9 characters long and the timestamp 19, as in YYYY-MM-DD_HH-MM-SS.
  std::string stamp = an[0].substr(9, 19);
  EXPECT_TRUE(stamp == earliest || stamp == latest) << stamp;
  EXPECT_EQ(folder.names_with("ge_later_" + stamp).size(), 1u);
}

// With a usual limit of 255 bytes for a name, the input fits at 244, but "an_", the stem, "_", the
// 19 characters of the timestamp and ".txt" make 267.
TEST(SingleEncryption, AnOutputThatCannotBeWrittenShowsTheWriteErrorPanel) {
  reset_gui();
  scratch_folder folder;
  // A name that leaves no room in the file system for the prefix and the
  // timestamp of its outputs.
  std::string path = folder.write(std::string(240, 'b') + ".txt", "blocked");
  std::string w = open_single(path);
  press(w, "button_a");
  finish_runs();
  // The earlier lines are all gone: run_error_panel hides them before it adds its own.
  EXPECT_EQ(shown(w), (std::vector<std::string>{error_heading_line(), label_line(""),
                                                label_line("ファイル書き込みError", 15),
                                                button_line("終了", 20)}));
  // The one name left is the input itself.
  EXPECT_EQ(folder.names().size(), 1u) << "no output at all";
  EXPECT_TRUE(background_errors().empty());
}

// A text or CSV file that cannot be opened (another program holds it shut:
// the system denies the open) or whose reading fails is no question of its
// encoding: it shows the read error, and nothing is written.
TEST(SingleEncryption, AFileThatCannotBeReadShowsTheReadError) {
  // Each fault is a kind of file call and the error it is to return; both must end in the same
  // display.
  struct {
    const char* what;
    primitive_call call;
    io_error error;
  } faults[] = {
      {"held shut", primitive_call::open_for_reading, io_error::denied},
      {"read error", primitive_call::read, io_error::failed},
  };
  for (const char* name : {"held.txt", "held.csv"}) {
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(name) + ", " + f.what);
      reset_gui();
      scratch_folder folder;
      const std::string path = folder.write(name, "a,b\r\n");
      fault_injecting_primitives primitives;
      primitives_in_use in_use(primitives);
      // The run's calls in order, to fail the first of the chosen kind.
      const std::string counted = open_single(path);
      // Clears the calls made while the window opened, so positions count from the press of the
      // button.
      primitives.reset();
      press(counted, "button_a");
      finish_runs();
      const std::vector<primitive_call> calls = primitives.calls();
      const auto first = std::find(calls.begin(), calls.end(), f.call);
      // Without such a call there would be nothing to fail, and the second run would simply
      // succeed.
      ASSERT_NE(first, calls.end());
      // The undisturbed run wrote its outputs; they have to go, or the final check of the folder
      // would find them. The empty prefix matches every name.
      for (const std::string& made : folder.names_with("")) {
        if (made != name) std::filesystem::remove(folder.file(made));
      }
      reset_gui();
      const std::string w = open_single(path);
      // The position passed on counts from 1, hence the added one: a call found at index 2 is the
      // third. The reset again comes after the opening, to match the first run.
      primitives.reset(static_cast<std::size_t>(first - calls.begin()) + 1, f.error);
      press(w, "button_a");
      finish_runs();
      const std::vector<std::string> lines = shown(w);
      // Guards the step over four lines below, which skips the blank, name, type and blank lines
      // that stay in the window.
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), read_error_lines());
      EXPECT_EQ(folder.names_with(""), std::vector<std::string>{name});
    }
  }
  EXPECT_TRUE(background_errors().empty());
}

// There is deliberately no reset_gui between the two runs, since a reset could clear the very
// state that might leak from one window to the next.
TEST(SingleEncryption, ALimitInOneWindowNeverShowsInTheNext) {
  reset_gui();
  scratch_folder folder;
  std::string over = run_single(folder.write("over.txt", std::string(101, 'x')));
  EXPECT_EQ(shown(over).back(), label_line("文字数は100文字までです。", 15, "red"));
  // An empty file cannot reach the limit by itself, so a limit message here could only come from
  // the first window.
  std::string next = run_single(folder.write("next.txt", ""));
  EXPECT_EQ(shown(next).back(), label_line("正常終了", 15, "red"));
}

// Encrypts in the single-file window and decrypts in the batch window, with a text that mixes
// multibyte characters, CRLF and a tab.
TEST(SingleEncryption, RoundTripThroughTheWindows) {
  reset_gui();
  scratch_folder folder;
  const std::string text = "こんにちは、世界\r\n二行目\tタブ";
  run_single(folder.write("greeting.txt", text));
  std::vector<std::string> an = folder.names_with("an_greeting_");
  ASSERT_EQ(an.size(), 1u);
  // names_with gives bare names, so the folder is put back in front for the chooser.
  choose({folder.path() + "/" + an[0]});
  mdmain(gui_interp(), test_key);
  pump();
  std::string w = newest_status_window();
  press(w, "button_f");
  finish_runs();
  EXPECT_EQ(shown(w).back(), label_line("正常終了", 15, "red"));
  std::vector<std::string> fu = folder.names_with("fu_greeting_");
  ASSERT_EQ(fu.size(), 1u);
  // Text files come back in the system code page.
  EXPECT_EQ(folder.read(fu[0]), written_text(text));
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
