#include <array>
#include <utility>
#include <vector>

#include "gui/dialog_texts.h"
#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

// Tk's texts as its dialogs pass them to its message catalogue: "&" marks
// the letter that Alt with it presses (Japanese labels carry it in
// brackets, as "はい(&Y)"); "%1$s" is the name that a message is about.
// The file chooser looks up one text with two spaces before "does not".
constexpr std::array<std::pair<const char*, const char*>, 26> texts{{
    // The message box's buttons.
    {"&Abort", "中止(&A)"},
    {"&Retry", "再試行(&R)"},
    {"&Ignore", "無視(&I)"},
    {"&OK", "OK"},
    {"&Cancel", "キャンセル"},
    {"&Yes", "はい(&Y)"},
    {"&No", "いいえ(&N)"},
    // The file chooser and the folder chooser.
    {"Open", "開く"},
    {"Save As", "名前を付けて保存"},
    {"Choose Directory", "フォルダーの選択"},
    {"&Directory:", "フォルダー(&D):"},
    {"File &name:", "ファイル名(&N):"},
    {"File &names:", "ファイル名(&N):"},
    {"Files of &type:", "ファイルの種類(&T):"},
    {"&Selection:", "選択(&S):"},
    {"Show &Hidden Files and Directories", "隠しファイルと隠しフォルダーを表示(&H)"},
    {"Show &Hidden Directories", "隠しフォルダーを表示(&H)"},
    {"&Open", "開く(&O)"},
    {"&Save", "保存(&S)"},
    {"Cancel", "キャンセル"},
    // The choosers' messages.
    {"File \"%1$s\"  does not exist.", "ファイル「%1$s」は存在しません。"},
    {"File \"%1$s\" does not exist.", "ファイル「%1$s」は存在しません。"},
    {"Directory \"%1$s\" does not exist.", "フォルダー「%1$s」は存在しません。"},
    {"Cannot change to the directory \"%1$s\".\nPermission denied.",
     "フォルダー「%1$s」を開けません。\nアクセスが許可されていません。"},
    {"Invalid file name \"%1$s\".", "ファイル名「%1$s」は使えません。"},
    {"File \"%1$s\" already exists.\nDo you want to overwrite it?",
     "ファイル「%1$s」は既にあります。\n上書きしますか？"},
}};

}  // namespace

void use_japanese_dialog_texts(Tcl_Interp* interp) {
  std::vector<tcl::obj> pairs;
  for (const auto& [english, japanese] : texts) pairs.insert(pairs.end(), {english, japanese});
  // Tk's dialogs look their texts up from its namespace ::tk, so the
  // entries are made there; the command runs as one list, never as text.
  tcl::run(interp, {"package", "require", "msgcat"});
  tcl::run(interp, {"::msgcat::mclocale", "ja"});
  tcl::run(interp,
           {"namespace", "eval", "::tk", tcl::list({"::msgcat::mcmset", "ja", tcl::list(pairs)})});
  // The message box wraps its message at 3 inches, which breaks a question
  // of 18 Japanese characters before its last two; 4 inches keep it whole.
  // This priority is above the one at which the message box sets its own.
  tcl::run(interp, {"option", "add", "*Dialog.msg.wrapLength", "4i", "startupFile"});
}

}  // namespace tessaly
