// The recurring elements of a status window, its panels and its result
// lines, as lists of display changes with their exact texts, sizes and
// colours. Pure data builders without Tcl; any thread.
#pragma once

#include <string>

#include "gui/display_change.h"

namespace tessaly::panels {

// Widget names of the run record's elements, shared by every flow.
inline constexpr const char* blank1 = "blank1";      // blank line or tall blank line
inline constexpr const char* blank2 = "blank2";      // single-file encryption's second blank line
inline constexpr const char* txt1 = "txt1";          // running label
inline constexpr const char* txt2 = "txt2";          // file-name line or count line
inline constexpr const char* txt3 = "txt3";          // type line
inline constexpr const char* button_a = "button_a";  // run button of the encryption flows
inline constexpr const char* button_f = "button_f";  // run button of batch decryption

// Exit button widths: file flows use 20 characters, the keyboard flow the
// button's natural width.
inline constexpr int file_flow_exit_width = 20;
inline constexpr int natural_width = 0;

// Window titles and run-button texts.
inline constexpr const char* encryption_title = "暗号化";
inline constexpr const char* decryption_title = "復号化";
inline constexpr const char* encryption_run_text = "暗号化実行";
inline constexpr const char* decryption_run_text = "復号化実行";

// Recurring elements.
display_change line(std::string element, std::string text, int size = 0,
                    std::string foreground = {}, std::string background = {});
display_change blank_line(std::string element = {});
display_change tall_blank_line(std::string element = {});
display_change error_heading();
display_change running_label();
display_change exit_button(int width);
display_change hide(std::string element);
display_change topmost();

// "ファイル名：" + stem, as txt2, in a size that draws every character of
// the name whole (gui/file_name_lines.h).
display_change file_name_line(const std::string& stem);
// The type line (txt3) for a suffix: "ファイルタイプ：" and the kind's type
// name; an empty line when the suffix names no document kind.
display_change type_line(const std::string& suffix);
// "選択された" + count + "ファイルを暗号化します" / "ファイルを復号化します", as txt2.
display_change encryption_count_line(std::size_t count);
display_change decryption_count_line(std::size_t count);

// Panels shown when a window opens (each with its exit button).
display_changes cancelled_panel();
display_changes file_count_panel();
display_changes not_an_file_panel();
// Files handed over without the chooser (dropped, or program arguments):
// more than one for the single-file flow; a folder or a missing file, named.
display_changes single_file_count_panel();
display_changes not_a_file_panel(const std::string& name);
display_changes unsupported_file_panel();
display_changes empty_input_panel();  // keyboard flow: no text or no name
display_changes bad_name_panel();     // keyboard flow: a name no file may have
display_changes keyboard_write_error_panel();
display_changes keyboard_limit_panel();

// Panels that end a run: every element of the window hidden first, then the
// Error heading, a blank line, `message` at size 15, the exit button and
// topmost. `hidden` lists the elements to hide.
display_changes run_error_panel(const std::vector<std::string>& hidden, const std::string& message);
inline constexpr const char* read_error_text = "ファイル読み込みError";
inline constexpr const char* write_error_text = "ファイル書き込みError";
inline constexpr const char* unsupported_text = "対応していないファイルです";

// Added below the display that ends a run in which a document could not be
// handled because a part of the program (the documents module) could not
// be loaded: the program is damaged, not the file. The reason is on stderr.
inline constexpr const char* program_damaged_text = "プログラムが破損しています";
display_change program_damaged_line();

// Single-file encryption.
display_changes limit_panel();             // after hiding blank1, txt2 and txt3
display_changes encoding_error_display();  // nothing hidden, no exit button
display_changes word_read_error_display();

// The end of a normal run: exit button (width 20), running label hidden,
// then the result line.
display_changes run_end(display_changes result);
display_changes keyboard_success();
display_change success_line();        // "正常終了", 15, red
display_change partial_error_line();  // "一部エラー", 15, red
display_change skipped_files_line();  // "一部エラー\n(anファイルではありません)"
display_change undecodable_units_line();  // "一部エラー\n(復号できないデータがあります)"

}  // namespace tessaly::panels
