// The keyboard flow end to end on the real Tk: the input window, the typed
// text and name, the two files in the working directory and the panels.
#include "gui/keyboard_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include "gui/flow_entries.h"
#include "tests/core/code_page_text.h"
#include "tests/core/platform_files.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

std::string get(std::initializer_list<tcl::obj> words) {
  return tcl::call(gui_interp(), words).text;
}

std::string open_input_window() {
  tcl::obj before = tcl::call_obj(gui_interp(), {"winfo", "children", "."});
  temain(gui_interp(), test_key);
  tcl::obj after = tcl::call_obj(gui_interp(), {"winfo", "children", "."});
  auto old = tcl::list_elements(gui_interp(), before);
  for (const std::string& w : tcl::list_elements(gui_interp(), after)) {
    if (std::find(old.begin(), old.end(), w) == old.end()) return w;
  }
  ADD_FAILURE() << "no input window";
  return {};
}

// Types into the input window `w` and presses its button.
void type_and_press(const std::string& w, const std::string& text, const std::string& name) {
  tcl::run(gui_interp(), {w + ".frame1.txt", "insert", "1.0", text});
  tcl::run(gui_interp(), {w + ".filename", "insert", 0, name});
  tcl::run(gui_interp(), {w + ".button1", "invoke"});
  pump();
}

std::string grid_option(const std::string& w, const char* option) {
  return get({"dict", "get", tcl::obj(get({"grid", "info", w})), option});
}

TEST(KeyboardFlow, InputWindowIsLaidOutAsDesigned) {
  reset_gui();
  std::string w = open_input_window();
  pump();
  const std::string f = w + ".frame1";
  EXPECT_EQ(get({"wm", "geometry", w}), "850x500+220+220");
  EXPECT_EQ(get({"wm", "title", w}), "テキストから暗号化");
  EXPECT_EQ(get({"wm", "minsize", w}), "500 200");
  EXPECT_EQ(get({"wm", "resizable", w}), "0 1");
  EXPECT_EQ(get({"wm", "attributes", w, "-topmost"}), "0");
  // The text area has the keyboard focus as soon as the window has it (and
  // where the program has it already, at once), so the user can type.
  EXPECT_EQ(get({"focus", "-lastfor", w}), f + ".txt");
  const std::string focus = get({"focus"});
  if (!focus.empty()) {
    EXPECT_EQ(focus, f + ".txt");
  }
  EXPECT_EQ(get({"grid", "columnconfigure", w, 0, "-weight"}), "1");
  EXPECT_EQ(get({"grid", "rowconfigure", w, 0, "-weight"}), "1");

  EXPECT_EQ(get({"winfo", "class", f}), "TFrame");
  EXPECT_EQ(get({f, "cget", "-padding"}), "10");
  EXPECT_EQ(grid_option(f, "-sticky"), "nesw");
  EXPECT_EQ(get({"grid", "rowconfigure", f, 1, "-weight"}), "1");
  EXPECT_EQ(get({"grid", "columnconfigure", f, 0, "-weight"}), "1");

  // The entry and the button are the window's children, so that they can
  // lie above the instruction labels, but laid out in the frame.
  struct {
    std::string widget, cls, row, column, span, sticky;
  } cells[] = {
      {w + ".filename", "Entry", "0", "0", "2", "n"},
      {w + ".button1", "TButton", "0", "0", "2", "ne"},
      {f + ".txt", "Text", "1", "0", "1", "nesw"},
      {f + ".scroll", "TScrollbar", "1", "1", "1", "ns"},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(get({"winfo", "class", c.widget}), c.cls) << c.widget;
    EXPECT_EQ(grid_option(c.widget, "-in"), f) << c.widget;
    EXPECT_EQ(grid_option(c.widget, "-row"), c.row) << c.widget;
    EXPECT_EQ(grid_option(c.widget, "-column"), c.column) << c.widget;
    EXPECT_EQ(grid_option(c.widget, "-columnspan"), c.span) << c.widget;
    EXPECT_EQ(grid_option(c.widget, "-sticky"), c.sticky) << c.widget;
  }
  EXPECT_EQ(get({w + ".filename", "cget", "-width"}), "20");
  EXPECT_EQ(get({w + ".button1", "cget", "-text"}), "暗号化");
  EXPECT_EQ(get({f + ".txt", "cget", "-height"}), "15");
  EXPECT_EQ(get({f + ".txt", "cget", "-width"}), "70");
  EXPECT_EQ(get({f + ".txt", "cget", "-font"}), "Helvetica 16");
  EXPECT_EQ(get({f + ".scroll", "cget", "-orient"}), "vertical");
  // Scroll bar and text area are coupled both ways.
  EXPECT_EQ(get({f + ".scroll", "cget", "-command"}), f + ".txt yview");
  EXPECT_EQ(get({f + ".txt", "cget", "-yscrollcommand"}), f + ".scroll set");

  struct {
    std::string widget, text, x;
  } guides[] = {
      {w + ".guide1", "①暗号化したい文章を入力↓ \u3000②任意のファイル名を入力→", "10"},
      {w + ".guide2", "③右のボタンをクリックし、暗号化→", "550"},
  };
  for (const auto& g : guides) {
    EXPECT_EQ(get({"winfo", "parent", g.widget}), w);
    EXPECT_EQ(get({g.widget, "cget", "-text"}), g.text);
    EXPECT_EQ(get({"font", "actual", tcl::obj(get({g.widget, "cget", "-font"})), "-size"}), "10");
    tcl::obj info(get({"place", "info", g.widget}));
    EXPECT_EQ(get({"dict", "get", info, "-x"}), g.x);
    EXPECT_EQ(get({"dict", "get", info, "-y"}), "10");
    EXPECT_EQ(get({"dict", "get", info, "-anchor"}), "nw");
  }
}

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// Every way the flow can end: the panel shown under the exit button and the
// files left in the working directory.
TEST(KeyboardFlow, WritesIntoTheWorkingDirectoryOrRefuses) {
  const std::vector<std::string> empty_input{label_line(""), error_heading_line(), label_line(""),
                                             label_line("文字またはファイル名がありません", 15)};
  const std::vector<std::string> bad_name{label_line(""), error_heading_line(), label_line(""),
                                          label_line("ファイル名に使えない文字があります", 15)};
  const std::vector<std::string> limit{label_line(""), error_heading_line(),
                                       label_line("文字数エラー", 15),
                                       label_line("文字数は100文字までです。", 15, "red")};
  const std::vector<std::string> success{label_line(""), label_line("正常終了", 15)};
  const std::vector<std::string> write_error{label_line(""), error_heading_line(), label_line(""),
                                             label_line("ファイル書き込みError", 15)};
  struct {
    const char* what;
    std::string text, name;
    std::vector<std::string> lines;
    bool ge, an;
  } cases[] = {
      {"99 characters and the final line feed", repeat("あ", 99), "memo", success, true, true},
      {"100 characters and the final line feed", repeat("字", 100), "memo", limit, true, false},
      {"one Enter gives two line feeds", "\n", "enter", success, true, true},
      {"spaces only", "   ", " ", success, true, true},
      {"untouched text area", "", "memo", empty_input, false, false},
      {"no name", "text", "", empty_input, false, false},
      {"neither", "", "", empty_input, false, false},
      {"slash", "text", "a/b", bad_name, false, false},
      {"backslash", "text", "a\\b", bad_name, false, false},
      {"dot", "text", ".", bad_name, false, false},
      {"dot dot", "text", "..", bad_name, false, false},
      {"NUL", "text", std::string("a\0b", 3), bad_name, false, false},
      {"name too long for the file system", "text", repeat("n", 300), write_error, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_gui();
    scratch_folder cwd_folder;
    scratch_folder elsewhere;
    working_directory cwd(cwd_folder.path());
    // The initial folder plays no part in where the files go.
    std::filesystem::create_directory(cwd_folder.path() + "/conf");
    cwd_folder.write("conf/dpath.hed", elsewhere.path());

    std::string input = open_input_window();
    type_and_press(input, c.text, c.name);
    EXPECT_EQ(get({"winfo", "exists", input}), "0");
    std::string w = newest_status_window();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(window_title(w), "暗号化");
    std::vector<std::string> expected{button_line("終了", 0)};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(shown(w), expected);
    EXPECT_TRUE(is_topmost(w));

    std::vector<std::string> ge = cwd_folder.names_with("ge_");
    std::vector<std::string> an = cwd_folder.names_with("an_");
    ASSERT_EQ(ge.size(), c.ge ? 1u : 0u);
    ASSERT_EQ(an.size(), c.an ? 1u : 0u);
    EXPECT_EQ(cwd_folder.names_with("conf").size() + ge.size() + an.size(),
              cwd_folder.names().size());
    EXPECT_TRUE(elsewhere.names().empty());
    if (c.ge) {
      // The typed text with the text area's final line feed, as CR LF.
      std::string crlf = std::regex_replace(c.text + "\n", std::regex("\n"), "\r\n");
      EXPECT_EQ(cwd_folder.read(ge[0]), written_text(crlf));
      std::regex name("ge_" + c.name + "_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.txt");
      EXPECT_TRUE(std::regex_match(ge[0], name)) << ge[0];
    }
    if (c.an) {
      // Same stem and timestamp; digits only.
      EXPECT_EQ(an[0].substr(3), ge[0].substr(3));
      std::string digits = cwd_folder.read(an[0]);
      EXPECT_EQ(digits.size(), 1001u);
      EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    }
    press(w, "exit");
    pump();
    EXPECT_EQ(get({"winfo", "exists", w}), "0");
  }
  EXPECT_TRUE(background_errors().empty());
}

TEST(KeyboardFlow, EachInputWindowReadsAndClosesOnlyItself) {
  reset_gui();
  scratch_folder folder;
  working_directory cwd(folder.path());
  std::string first = open_input_window();
  std::string second = open_input_window();
  tcl::run(gui_interp(), {first + ".frame1.txt", "insert", "1.0", "first"});
  type_and_press(second, "second", "two");
  EXPECT_EQ(get({"winfo", "exists", second}), "0");
  EXPECT_EQ(get({"winfo", "exists", first}), "1");
  EXPECT_EQ(get({first + ".frame1.txt", "get", "1.0", "end"}), "first\n");
  ASSERT_EQ(folder.names_with("ge_").size(), 1u);
  EXPECT_EQ(folder.read(folder.names_with("ge_")[0]), "second\r\n");
  // Closing an input window with its close box writes nothing.
  tcl::run(gui_interp(), {"destroy", first});
  pump();
  EXPECT_EQ(folder.names().size(), 2u);
  EXPECT_TRUE(background_errors().empty());
}

// The same name typed twice in the same second, into a folder that holds a
// copy of that name for the coming seconds: nothing is replaced, and each
// copy shares its timestamp with its encoded text. On POSIX the umask
// decides the permissions.
TEST(KeyboardFlow, TypedTextsNeverReplaceFiles) {
  reset_gui();
  scratch_folder folder;
  working_directory cwd(folder.path());
  const std::vector<std::string> earlier = coming_names("ge_", "memo", ".txt", 2);
  for (const std::string& name : earlier) folder.write(name, "earlier");
  const std::optional<unsigned> mask = set_creation_mask(027);
  type_and_press(open_input_window(), "one", "memo");
  type_and_press(open_input_window(), "two", "memo");
  if (mask) set_creation_mask(*mask);
  std::vector<std::string> texts;
  for (const std::string& name : folder.names_with("ge_memo_")) {
    if (std::find(earlier.begin(), earlier.end(), name) != earlier.end()) {
      EXPECT_EQ(folder.read(name), "earlier") << name;
      continue;
    }
    texts.push_back(folder.read(name));
    const std::string an = "an_" + name.substr(3);
    EXPECT_EQ(folder.read(an).size(), 1001u) << an;
    if (mask) {
      EXPECT_EQ(posix_mode(folder.file(an)), 0640u) << an;
    }
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"one\r\n", "two\r\n"}));
  EXPECT_EQ(folder.names_with("an_memo_").size(), 2u);
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
