/*
 * Builds the main window from a fixed table of labels and buttons. build_main_window first
 * registers the Tcl commands that the table names, then creates and places the widgets in table
 * order, and last ties the window's close button to the exit question. A click runs a Tcl command,
 * whose handler calls a flow, opens a help viewer, or asks the user through a Tk dialog. The
 * handlers keep the interpreter pointer, so the interpreter must stay valid as long as they can
 * run.
 */
#include "app/main_window.h"

#include <array>
#include <vector>

#include "app/config_files.h"
#include "app/help_viewer.h"
#include "app/tcl_layer.h"
#include "flows/flow_entries.h"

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
  int width;   // in characters of the widget's font; 0: natural size
  // Passed to Tk only when width is not 0.
  int height;  // in lines
  const char* anchor;   // nullptr: Tk's default (centre)
  int x, y;
  const char* command;  // nullptr for a label
};

// In creation order: where two overlap, the later lies above.
constexpr std::array<widget, 14> widgets{{
    {"t1", kind::label, "※入力可能ファイル", 14, false, "white", "gray", 0, 0, nullptr, 370, 295, nullptr},
    {"t2", kind::label, "・テキストファイル(.txt)", 14, false, "white", "gray", 0, 0, nullptr, 380, 320, nullptr},
    {"t3", kind::label, "・CSVファイル(.csv)", 14, false, "white", "gray", 0, 0, nullptr, 380, 342, nullptr},
    {"t4", kind::label, "・Word文書ファイル(.docx)", 14, false, "white", "gray", 0, 0, nullptr, 380, 364, nullptr},
    {"s1", kind::label, "暗号化", 18, false, nullptr, "#e6e6fa", 23, 14, "nw", 30, 100, nullptr},
    {"s2", kind::label, "復号化", 18, false, nullptr, "#ffe4b5", 23, 7, "nw", 360, 100, nullptr},
    {"btn1", kind::button, "終了", 20, false, "black", "#d7eeff", 4, 1, nullptr, 600, 400, "click_exit"},
    {"btn2", kind::button, "エラー内容を確認\n(1つのファイルを選ぶ)", 17, false, "black", "#ffff99", 20, 3, nullptr, 60, 240, "click_e1"},
    {"btn3", kind::button, "ファイルを選ぶ", 17, false, "black", "#ffff99", 20, 3, nullptr, 60, 140, "click_e2"},
    {"btn4", kind::button, "キーボードから入力", 17, false, "black", "#98fb98", 20, 3, nullptr, 60, 340, "click_e3"},
    {"btn5", kind::button, "ファイルを選ぶ", 17, false, "black", "#ffeeff", 20, 3, nullptr, 390, 160, "click_d2"},
    {"btn6", kind::button, "操作方法", 22, false, "black", "#ead9ef", 8, 1, nullptr, 30, 20, "click_manual"},
    {"btn7", kind::button, "元データファイルの作成", 12, true, "black", "#ead9ef", 19, 2, nullptr, 194, 20, "click_texte"},
    {"btn8", kind::button, "初期表示フォルダーの変更", 13, true, "black", "#ead9ef", 23, 2, nullptr, 420, 20, "click_dirpath"},
}};

// Collects the words of one Tk command and adds an option only where the table sets it, so that
// Tk's default holds otherwise. Text and background are passed in every case and must not be null.
void create_widget(Tcl_Interp* interp, const widget& w) {
  // A child of the root window: "btn1" becomes ".btn1".
  const std::string path = std::string(".") + w.name;
  // No family: the toolkit's default family (see ui_font.h) at the size.
  tcl::obj font = w.bold ? tcl::list({"", w.font_size, "bold"}) : tcl::list({"", w.font_size});
  std::vector<tcl::obj> words{w.what == kind::label ? "label" : "button", path, "-text", w.text,
                              "-font", font, "-background", w.background};
  if (w.foreground) words.insert(words.end(), {"-foreground", w.foreground});
  if (w.width) words.insert(words.end(), {"-width", w.width, "-height", w.height});
  if (w.anchor) words.insert(words.end(), {"-anchor", w.anchor});
  if (w.command) words.insert(words.end(), {"-command", w.command});
  tcl::call(interp, words);
  // Pixels from the window's top left corner to the widget's own.
  tcl::call(interp, {"place", path, "-x", w.x, "-y", w.y});
}

using action = std::function<void()>;

// Fits an action without arguments to a Tcl command: the command's words are ignored, and Tcl gets
// a default result whatever the action did.
void create_handler(Tcl_Interp* interp, const char* name, action act) {
  tcl::create_command(interp, name, [act = std::move(act)](const std::vector<std::string>&) {
    act();
    return tcl::result{};
  });
}

// Asks whether to end the program; only "yes" ends it.
void confirm_exit(Tcl_Interp* interp, const std::function<void()>& end_program) {
  // Waits until the user answers; the text is then the name of the pressed button.
  tcl::result answer = tcl::call(
      interp, {"tk_messageBox", "-icon", "question", "-type", "yesno", "-default", "yes",
               "-title", "確認", "-message", "システムを終了してもよろしいですか？", "-parent", "."});
  // A dialog that could not be shown counts as "no", so the program goes on.
  if (answer.ok() && answer.text == "yes") end_program();
}

// The folder chooser's result (an absolute path, or "" when cancelled)
// replaces the initial-folder file. Failures stay silent.
void choose_initial_folder(Tcl_Interp* interp) {
  tcl::result chosen = tcl::call(interp, {"tk_chooseDirectory", "-parent", "."});
  // Only a failed call ends here. A cancelled chooser succeeds with an empty text, which is passed
  // on as well.
  if (!chosen.ok()) return;
  write_initial_folder(initial_folder_path, chosen.text);
}

}  // namespace

void build_main_window(Tcl_Interp* interp, const std::string& tt,
                       std::function<void()> end_program) {
  // Captured by value, because the handlers run from the event loop after this function has
  // returned and its parameters are gone.
  create_handler(interp, "click_exit", [interp, end_program] { confirm_exit(interp, end_program); });
  create_handler(interp, "click_e1", [interp, tt] { emain(interp, tt); });
  create_handler(interp, "click_e2", [interp, tt] { memain(interp, tt); });
  create_handler(interp, "click_e3", [interp, tt] { temain(interp, tt); });
  create_handler(interp, "click_d2", [interp, tt] { mdmain(interp, tt); });
  // The result is dropped: when the help file cannot be read, no window opens and no message
  // appears. Each click that succeeds opens a further window.
  create_handler(interp, "click_manual", [interp] { open_help_viewer(interp, manual_viewer()); });
  create_handler(interp, "click_texte", [interp] { open_help_viewer(interp, text_editor_viewer()); });
  create_handler(interp, "click_dirpath", [interp] { choose_initial_folder(interp); });

  // The order matters: s1 at (30, 100) is created before btn3 at (60, 140) and would cover it if
  // it came later.
  for (const widget& w : widgets) create_widget(interp, w);
  // Without this, Tk would destroy the window on close without asking.
  tcl::call(interp, {"wm", "protocol", ".", "WM_DELETE_WINDOW", "click_exit"});
}

}  // namespace tessaly
