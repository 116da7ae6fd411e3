// Files dropped on the main window through the tkdnd extension: each target
// opens its flow on the dropped files as the chooser would, what is no file
// is refused, the targets show a drag over them and nothing else changes,
// and a drop made by another X client through the X server arrives.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "gui/file_drop.h"
#include "gui/main_window.h"
#include "tests/core/child_process.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

extern char** environ;

namespace tessaly::testing {
namespace {

// A program that runs beside the test until the object goes.
class background_program {
 public:
  explicit background_program(std::vector<std::string> words) : words_(std::move(words)) {
    std::vector<char*> argv;
    for (std::string& w : words_) argv.push_back(w.data());
    argv.push_back(nullptr);
    started_ = posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
  }
  ~background_program() {
    if (!started_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  background_program(const background_program&) = delete;
  background_program& operator=(const background_program&) = delete;
  bool started() const { return started_; }

 private:
  std::vector<std::string> words_;
  pid_t pid_ = -1;
  bool started_ = false;
};

// xdotool moves the pointer and presses its button through the X server's
// test extension, as a hand on a mouse would.
int xdotool_status(const std::vector<std::string>& words) {
  child_request request;
  request.words = {"/usr/bin/xdotool"};
  request.words.insert(request.words.end(), words.begin(), words.end());
  request.in_path = request.out_path = request.err_path = "/dev/null";
  return run_child(request);
}
void xdotool(const std::vector<std::string>& words) {
  EXPECT_EQ(xdotool_status(words), 0) << words[0];
}

void wait_ms(int ms) {
  pump_until([] { return false; }, std::chrono::milliseconds(ms));
}

class FileDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_gui();
    build_main_window(gui_interp(), test_key, [] {});
    ASSERT_TRUE(accept_dropped_files(gui_interp(), [](file_flow flow, std::vector<std::string> f) {
      open_file_flow(gui_interp(), test_key, flow, std::move(f));
    }));
    watch_topmost_requests();
  }

  // Runs a target's binding as the extension does on an XdndDrop: %W is the
  // widget, %D the list of files, both list-quoted into the binding.
  static std::string drop(const std::string& widget, const std::vector<std::string>& items) {
    std::vector<tcl::obj> list(items.begin(), items.end());
    tcl::result r = tcl::call(
        gui_interp(),
        {"apply",
         "{w files e} {uplevel #0 [string map [list %W $w %D [list $files]] [bind $w $e]]}", widget,
         tcl::list(list), "<<Drop:DND_Files>>"});
    EXPECT_TRUE(r.ok()) << r.text;
    pump();
    return r.text;
  }
  static void drag(const std::string& widget, const char* event) {
    tcl::run(gui_interp(),
             {"apply", "{w e} {uplevel #0 [string map [list %W $w] [bind $w $e]]}", widget, event});
  }
};

// The lines of a window that waits for its run button.
std::vector<std::string> count_lines(const char* verb, int count, const char* run) {
  return {label_line("\n"),
          label_line("選択された" + std::to_string(count) + "ファイルを" + verb + "します"),
          button_line(run, 0)};
}

TEST_F(FileDrop, EachTargetOpensItsFlowOnTheDroppedFiles) {
  scratch_folder folder;
  const std::string memo = folder.write("会議 メモ.txt", "議事録");
  const std::string list = folder.write("名簿.csv", "太郎,30\r\n");
  const std::string an = folder.write("an_会議 メモ_2024-03-05_14-07-09.txt", "0");
  struct {
    const char* widget;
    std::vector<std::string> files;
    const char* title;
    std::vector<std::string> lines;
  } cases[] = {
      {".s1", {memo, list}, "暗号化", count_lines("暗号化", 2, "暗号化実行")},
      {".btn3", {memo, list}, "暗号化", count_lines("暗号化", 2, "暗号化実行")},
      {".btn2",
       {memo},
       "暗号化",
       {label_line(""), label_line("ファイル名：会議 メモ"),
        label_line("ファイルタイプ：テキストファイル"), label_line(""),
        button_line("暗号化実行", 0)}},
      {".s2", {an, an}, "復号化", count_lines("復号化", 2, "復号化実行")},
      {".btn5",
       {an},
       "復号化",
       {label_line(""), label_line("ファイル名：an_会議 メモ_2024-03-05_14-07-09"),
        label_line("ファイルタイプ：テキストファイル"), button_line("復号化実行", 0)}},
  };
  const std::vector<std::string> inputs = folder.names_with("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    EXPECT_EQ(drop(c.widget, c.files), "copy");
    ASSERT_EQ(status_windows().size(), 1u);
    const std::string window = newest_status_window();
    EXPECT_EQ(window_title(window), c.title);
    EXPECT_EQ(shown(window), c.lines);
    EXPECT_EQ(topmost_requests(window), 1);
    EXPECT_EQ(folder.names_with(""), inputs);  // nothing is written before the run button
    tcl::run(gui_interp(), {"destroy", window});
  }
  EXPECT_EQ(background_errors(), "");
}

TEST_F(FileDrop, ADroppedFileIsEncryptedAsAChosenOneWouldBe) {
  scratch_folder folder;
  const std::string memo = folder.write("会議 メモ.txt", "議事録");
  // As the extension hands over a URI that the file manager wrote with %XX:
  // one character per byte of the UTF-8 name.
  std::string latin1;
  for (unsigned char byte : memo) {
    if (byte < 0x80) {
      latin1 += static_cast<char>(byte);
    } else {
      latin1 += static_cast<char>(0xC0 | (byte >> 6));
      latin1 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  drop(".btn3", {"localhost" + latin1});
  const std::string window = newest_status_window();
  ASSERT_EQ(shown(window), count_lines("暗号化", 1, "暗号化実行"));
  press(window, "button_a");
  finish_runs();
  EXPECT_EQ(shown(window).back(), label_line("正常終了", 15, "red"));
  ASSERT_EQ(folder.names_with("ge_会議 メモ_").size(), 1u);
  EXPECT_EQ(folder.read(folder.names_with("ge_会議 メモ_")[0]), "議事録");
  EXPECT_EQ(folder.names_with("an_会議 メモ_").size(), 1u);
}

TEST_F(FileDrop, WhatTheFlowCannotTakeIsRefusedInItsWindow) {
  scratch_folder folder;
  const std::string a = folder.write("a.txt", "a");
  const std::string b = folder.write("b.txt", "b");
  std::filesystem::create_directory(folder.file("書類"));
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(folder.write(std::to_string(i) + ".txt", "x"));
  auto refusal = [](const std::string& first, const std::string& second) {
    return std::vector<std::string>{label_line(""), error_heading_line(), label_line(first, 15),
                                    label_line(second, 10), button_line("終了", 20)};
  };
  struct {
    const char* what;
    const char* widget;
    std::vector<std::string> files;
    std::vector<std::string> lines;
  } cases[] = {
      {"a folder", ".s1", {a, folder.file("書類")}, refusal("ファイルではありません", "書類")},
      {"a file that has gone",
       ".btn5",
       {folder.file("消えた.txt")},
       refusal("ファイルではありません", "消えた.txt")},
      {"two files for the single-file flow",
       ".btn2",
       {a, b},
       refusal("ファイル数エラー", "1つのファイルを選んでください")},
      {"eleven files", ".btn3", eleven,
       refusal("ファイル数エラー", "同時選択は10ファイルまでです")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drop(c.widget, c.files);
    ASSERT_EQ(status_windows().size(), 1u);
    EXPECT_EQ(shown(newest_status_window()), c.lines);
    tcl::run(gui_interp(), {"destroy", newest_status_window()});
  }
  EXPECT_TRUE(folder.names_with("an_").empty());
  EXPECT_EQ(background_errors(), "");
}

TEST_F(FileDrop, ATargetShowsADragOverItAndNothingElseChanges) {
  auto looks = [] {
    return eval(
        "lmap w [winfo children .] {list $w [$w cget -relief] [$w cget -background] "
        "[winfo x $w] [winfo y $w] [winfo width $w] [winfo height $w]}");
  };
  auto look_of = [](const std::string& widget) {
    return eval("list [" + widget + " cget -relief] [" + widget + " cget -background]");
  };
  pump();
  const std::string before = looks();
  for (const drop_target& target : drop_targets()) {
    SCOPED_TRACE(target.widget);
    const std::string own = look_of(target.widget);
    drag(target.widget, "<<DropEnter>>");
    EXPECT_NE(look_of(target.widget), own);
    drag(target.widget, "<<DropLeave>>");
    EXPECT_EQ(look_of(target.widget), own);
  }
  EXPECT_EQ(looks(), before);
  // The other widgets take no drop at all.
  for (const char* other : {".btn1", ".btn4", ".btn6", ".t1"}) {
    EXPECT_EQ(eval(std::string("bind ") + other + " <<Drop:DND_Files>>"), "") << other;
  }
}

// A file manager's URI for `path`: %XX for every byte but a few.
std::string file_uri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char byte : path) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    uri += (std::isalnum(byte) || byte == '/' || byte == '.' || byte == '_' || byte == '-')
               ? std::string(1, static_cast<char>(byte))
               : std::string(hex);
  }
  return uri;
}

// The whole way a drop takes on a desktop: a second X client (wish with the
// same extension) drags `items` as a file manager offers them, as URIs with
// %XX, and the pointer is moved by the X server's test extension. Gives
// whether a status window opened.
bool drag_from_another_program(const scratch_folder& folder, const std::string& widget,
                               const std::vector<std::string>& items) {
  const std::string source = folder.file("source.tcl");
  {
    std::FILE* out = std::fopen(source.c_str(), "w");
    std::fputs(R"(
package require tkdnd
wm geometry . 120x80+0+0
wm title . tessaly-drag-source
label .src -text files -background white
pack .src -fill both -expand 1
tkdnd::drag_source register .src DND_Files
bind .src <<DragInitCmd>> {list copy DND_Files $argv}
)",
               out);
    std::fclose(out);
  }
  eval("wm geometry . 700x500+300+200; wm deiconify .");
  pump_until([&] { return eval("winfo ismapped " + widget) == "1"; });
  std::vector<std::string> words = {"wish8.6", source};
  words.insert(words.end(), items.begin(), items.end());
  background_program wish(words);
  EXPECT_TRUE(wish.started());
  const int x =
      std::stoi(eval("expr {[winfo rootx " + widget + "] + [winfo width " + widget + "] / 2}"));
  const int y =
      std::stoi(eval("expr {[winfo rooty " + widget + "] + [winfo height " + widget + "] / 2}"));
  EXPECT_TRUE(pump_until(
      [] {
        return xdotool_status({"search", "--onlyvisible", "--name", "tessaly-drag-source"}) == 0;
      },
      std::chrono::seconds(20)));
  // A drag moves in small steps, as a hand does; the target answers each
  // step, so events are processed while the pointer moves.
  xdotool({"mousemove", "60", "40"});
  xdotool({"mousedown", "1"});
  for (int step = 1; step <= 20; ++step) {
    xdotool({"mousemove", std::to_string(60 + (x - 60) * step / 20),
             std::to_string(40 + (y - 40) * step / 20)});
    wait_ms(40);
  }
  wait_ms(300);
  EXPECT_EQ(eval(widget + " cget -relief"), "sunken");
  xdotool({"mouseup", "1"});
  // The drop is over once the target no longer shows the drag; a window
  // opens from an idle callback after that.
  pump_until([&] { return eval(widget + " cget -relief") == "raised"; });
  const bool opened =
      pump_until([] { return !status_windows().empty(); }, std::chrono::milliseconds(1500));
  eval("wm withdraw .");
  EXPECT_EQ(eval(widget + " cget -relief"), "raised");
  return opened;
}

TEST_F(FileDrop, ADragFromAnotherProgramThroughTheXServerArrives) {
  scratch_folder folder;
  const std::string an = folder.write("an_会議 メモ_2024-03-05_14-07-09.txt", "0");
  ASSERT_TRUE(drag_from_another_program(folder, ".btn5", {file_uri(an)}));
  EXPECT_EQ(shown(newest_status_window()),
            (std::vector<std::string>{
                label_line(""), label_line("ファイル名：an_会議 メモ_2024-03-05_14-07-09"),
                label_line("ファイルタイプ：テキストファイル"), button_line("復号化実行", 0)}));
}

// A name that is not UTF-8 (報告.txt in Shift_JIS, from an archive made on
// Windows) arrives as one character per byte: the reading that names the
// file is taken, and the file is encrypted as a chosen one would be.
TEST_F(FileDrop, ADraggedFileWhoseNameIsNotUtf8IsTaken) {
  scratch_folder folder;
  const std::string report = folder.write("\x95\xF1\x8D\x90.txt", "議事録");
  ASSERT_TRUE(drag_from_another_program(folder, ".btn3", {file_uri(report)}));
  const std::string window = newest_status_window();
  ASSERT_EQ(shown(window), count_lines("暗号化", 1, "暗号化実行"));
  press(window, "button_a");
  finish_runs();
  EXPECT_EQ(shown(window).back(), label_line("正常終了", 15, "red"));
  ASSERT_EQ(folder.names_with("ge_\x95\xF1\x8D\x90_").size(), 1u);
  EXPECT_EQ(folder.read(folder.names_with("ge_\x95\xF1\x8D\x90_")[0]), "議事録");
}

// A URI list may hold comment lines, and a file of another host or a
// relative name is no file here, even where the working folder holds one of
// that name.
TEST_F(FileDrop, ADraggedListTakesOnlyAbsolutePathsOfThisHost) {
  scratch_folder folder;
  const std::string a = folder.write("a.txt", "a");
  const std::string here = std::filesystem::current_path().string();
  const std::string relative = folder.write("relative.txt", "r");
  // What the other host's path would name if it were read in this folder.
  const std::filesystem::path elsewhere = folder.file("elsewhere.invalid") + a;
  std::filesystem::create_directories(elsewhere.parent_path());
  std::filesystem::copy_file(a, elsewhere);
  std::filesystem::current_path(folder.file(""));
  struct {
    const char* what;
    std::vector<std::string> items;
    std::optional<std::string> refused;  // nothing: the file is taken
  } cases[] = {
      {"a comment line before a file", {"# made by a file manager", file_uri(a)}, std::nullopt},
      {"another host", {"file://elsewhere.invalid" + a}, "a.txt"},
      {"a relative name", {"relative.txt"}, "relative.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(drag_from_another_program(folder, ".btn3", c.items));
    const std::vector<std::string> lines = shown(newest_status_window());
    if (c.refused) {
      ASSERT_EQ(lines.size(), 5u);
      EXPECT_EQ(lines[2], label_line("ファイルではありません", 15));
      EXPECT_EQ(lines[3], label_line(*c.refused, 10));
    } else {
      EXPECT_EQ(lines, count_lines("暗号化", 1, "暗号化実行"));
    }
    tcl::run(gui_interp(), {"destroy", newest_status_window()});
  }
  // Comment lines alone: no window at all.
  EXPECT_FALSE(drag_from_another_program(folder, ".btn3", {"# nothing but a comment"}));
  std::filesystem::current_path(here);
  EXPECT_EQ(background_errors(), "");
}

}  // namespace
}  // namespace tessaly::testing
