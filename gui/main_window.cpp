#include "gui/main_window.h"

#include <array>
#include <vector>

#include "app/conf_paths.h"
#include "app/config_files.h"
#include "app/window_geometry.h"
#include "gui/flow_entries.h"
#include "gui/help_viewer.h"
#include "gui/tcl_layer.h"
#include "gui/ui_font.h"

namespace tessaly {
namespace {

enum class kind { label, button };

struct widget {
  const char* name;
  kind what;
  const char* text;
  int font_size;
  bool bold;
  const char* foreground;  // nullptr: Tk's default
  const char* background;
  int width;            // in characters of the widget's font; 0: natural size
  int height;           // in lines
  const char* anchor;   // nullptr: Tk's default (centre)
  int x, y;             // at 96 dpi; placed scaled by the display's factor
  const char* command;  // nullptr for a label
  // The size in pixels that Tk gives the widget at 96 dpi (0: the note
  // lines, which keep their natural size at every density).
  int design_width, design_height;
};

// In creation order: where two overlap, the later lies above.
// clang-format off
constexpr std::array<widget, 14> widgets{{
    {"t1", kind::label, "※入力可能ファイル", 14, false, "white", "gray", 0, 0, nullptr, 370, 295, nullptr, 0, 0},
    {"t2", kind::label, "・テキストファイル(.txt)", 14, false, "white", "gray", 0, 0, nullptr, 380, 320, nullptr, 0, 0},
    {"t3", kind::label, "・CSVファイル(.csv)", 14, false, "white", "gray", 0, 0, nullptr, 380, 342, nullptr, 0, 0},
    {"t4", kind::label, "・Word文書ファイル(.docx)", 14, false, "white", "gray", 0, 0, nullptr, 380, 364, nullptr, 0, 0},
    {"s1", kind::label, "暗号化", 18, false, nullptr, encryption_panel_background, 23, 14, "nw", 30, 100, nullptr, 280, 354},
    {"s2", kind::label, "復号化", 18, false, nullptr, decryption_panel_background, 23, 7, "nw", 360, 100, nullptr, 280, 179},
    {"btn1", kind::button, "終了", 20, false, "black", "#d7eeff", 4, 1, nullptr, 600, 400, "click_exit", 80, 42},
    {"btn2", kind::button, "エラー内容を確認\n(1つのファイルを選ぶ)", 17, false, "black", "#ffff99", 20, 3, nullptr, 60, 240, "click_e1", 248, 83},
    {"btn3", kind::button, "ファイルを選ぶ", 17, false, "black", "#ffff99", 20, 3, nullptr, 60, 140, "click_e2", 248, 83},
    {"btn4", kind::button, "キーボードから入力", 17, false, "black", "#98fb98", 20, 3, nullptr, 60, 340, "click_e3", 248, 83},
    {"btn5", kind::button, "ファイルを選ぶ", 17, false, "black", "#ffeeff", 20, 3, nullptr, 390, 160, "click_d2", 248, 83},
    {"btn6", kind::button, "操作方法", 22, false, "black", "#ead9ef", 8, 1, nullptr, 30, 20, "click_manual", 148, 44},
    {"btn7", kind::button, "元データファイルの作成", 12, true, "black", "#ead9ef", 19, 2, nullptr, 194, 20, "click_texte", 199, 48},
    {"btn8", kind::button, "初期表示フォルダーの変更", 13, true, "black", "#ead9ef", 23, 2, nullptr, 420, 20, "click_dirpath", 258, 52},
}};
// clang-format on

// The keyboard's way through the buttons, in reading order: the top row
// from the left, the encryption panel from the top, the decryption panel,
// 終了. The widgets keep their creation order (and with it their stacking),
// which Tk's own Tab would follow.
constexpr std::array<const char*, 8> tab_order{".btn6", ".btn7", ".btn8", ".btn3",
                                               ".btn2", ".btn4", ".btn5", ".btn1"};

// The button after `from` in tab_order (before it, unless `forward`); from
// anything else in the window, the first (the last).
const char* tab_neighbour(const std::string& from, bool forward) {
  const int count = static_cast<int>(tab_order.size());
  for (int i = 0; i < count; ++i) {
    if (from == tab_order[i]) return tab_order[(i + (forward ? 1 : count - 1)) % count];
  }
  return forward ? tab_order.front() : tab_order.back();
}

// Tab and Shift+Tab in the main window follow tab_order; the break keeps
// Tk's own traversal, bound to every window, from moving on once more.
void follow_tab_order(Tcl_Interp* interp) {
  tcl::create_command(interp, "tab_in_main_window", [interp](const std::vector<std::string>& args) {
    if (args.size() == 2)
      tcl::run(interp, {"tk::TabToWindow", tab_neighbour(args[1], args[0] == "next")});
    return tcl::result{};
  });
  tcl::run(interp, {"bind", ".", "<<NextWindow>>", "tab_in_main_window next %W; break"});
  tcl::run(interp, {"bind", ".", "<<PrevWindow>>", "tab_in_main_window prev %W; break"});
}

void create_widget(Tcl_Interp* interp, const widget& w) {
  const std::string path = std::string(".") + w.name;
  tcl::obj font = program_font(w.font_size, w.bold);
  std::vector<tcl::obj> words{w.what == kind::label ? "label" : "button",
                              path,
                              "-text",
                              w.text,
                              "-font",
                              font,
                              "-background",
                              w.background};
  if (w.foreground) words.insert(words.end(), {"-foreground", w.foreground});
  if (w.width) words.insert(words.end(), {"-width", w.width, "-height", w.height});
  if (w.anchor) words.insert(words.end(), {"-anchor", w.anchor});
  if (w.command) words.insert(words.end(), {"-command", w.command});
  tcl::run(interp, words);
  std::vector<tcl::obj> place{"place", path, "-x", scaled(w.x), "-y", scaled(w.y)};
  // At 96 dpi on X11 Tk sizes the widget from its font and text units. At
  // other densities the glyph widths and line heights, whole pixels at every
  // size, do not grow exactly with the factor: a button of 20 characters
  // would outgrow its panel of 23; and Tk's Windows buttons pad their text
  // otherwise. So there the designed size, scaled, holds; the font (in
  // points) and the text units still size the text.
  if ((display_scale() != 1.0 || !text_units_give_design_sizes()) && w.design_width != 0) {
    place.insert(place.end(),
                 {"-width", scaled(w.design_width), "-height", scaled(w.design_height)});
  }
  tcl::run(interp, place);
}

using action = std::function<void()>;

void create_handler(Tcl_Interp* interp, const char* name, action act) {
  tcl::create_command(interp, name, [act = std::move(act)](const std::vector<std::string>&) {
    act();
    return tcl::result{};
  });
}

// Asks whether to end the program; only "yes" ends it.
void confirm_exit(Tcl_Interp* interp, const std::function<void()>& end_program) {
  tcl::result answer = tcl::call(
      interp, {"tk_messageBox", "-icon", "question", "-type", "yesno", "-default", "yes", "-title",
               "確認", "-message", "システムを終了してもよろしいですか？", "-parent", "."});
  if (answer.ok() && answer.text == "yes") end_program();
}

// The folder chooser's result (an absolute path, or "" when cancelled)
// replaces the initial-folder file. Failures stay silent.
void choose_initial_folder(Tcl_Interp* interp) {
  tcl::result chosen = tcl::call(interp, {"tk_chooseDirectory", "-parent", "."});
  if (!chosen.ok()) return;
  write_initial_folder(initial_folder_path, chosen.text);
}

}  // namespace

void build_main_window(Tcl_Interp* interp, const key_parameters& key,
                       std::function<void()> end_program) {
  create_handler(interp, "click_exit",
                 [interp, end_program] { confirm_exit(interp, end_program); });
  create_handler(interp, "click_e1", [interp, key] { emain(interp, key); });
  create_handler(interp, "click_e2", [interp, key] { memain(interp, key); });
  create_handler(interp, "click_e3", [interp, key] { temain(interp, key); });
  create_handler(interp, "click_d2", [interp, key] { mdmain(interp, key); });
  create_handler(interp, "click_manual", [interp] { open_help_viewer(interp, manual_viewer()); });
  create_handler(interp, "click_texte",
                 [interp] { open_help_viewer(interp, text_editor_viewer()); });
  create_handler(interp, "click_dirpath", [interp] { choose_initial_folder(interp); });

  for (const widget& w : widgets) create_widget(interp, w);
  follow_tab_order(interp);
  tcl::run(interp, {"wm", "protocol", ".", "WM_DELETE_WINDOW", "click_exit"});
}

}  // namespace tessaly
