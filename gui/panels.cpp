/*
 * Builds what a status window shows as plain values, without drawing anything. Each function
 * returns one display_change or an ordered list of them, and the order matters because later
 * lines, hides and buttons follow the earlier ones. Text lines come from line(), which the named
 * lines and the panels reuse; with_exit() closes a panel with its button. Changes to a line
 * already shown go through its element name, so a hide works only for lines that were given one,
 * such as txt2 or blank1.
 */
#include "gui/panels.h"

#include <utility>

#include "flows/document_kinds.h"
#include "gui/file_name_lines.h"

namespace tessaly::panels {
namespace {

constexpr int medium = 15;  // messages and result lines
constexpr int large = 20;   // the Error heading
constexpr int small = 10;   // the second line of the file-count panel

// A panel's lines followed by its exit button.
display_changes with_exit(display_changes lines, int width) {
  // `lines` is the function's own copy, so the button lands last, under the text, without touching
  // a caller's list.
  lines.push_back(exit_button(width));
  return lines;
}

}  // namespace

// The header's defaults give size 0 and empty colours, which blank and plain lines rely on. The
// operation is line_top; encoding_error_display overwrites it afterwards for its second line.
display_change line(std::string element, std::string text, int size, std::string foreground,
                    std::string background) {
  display_change c;
  c.op = display_op::line_top;
  c.element = std::move(element);
  c.text = std::move(text);
  c.size = size;
  c.foreground = std::move(foreground);
  c.background = std::move(background);
  return c;
}

// Give a name when the line has to be hidden later, as limit_panel does with blank1; the panels'
// own blanks stay unnamed.
display_change blank_line(std::string element) { return line(std::move(element), ""); }
// A single line feed makes the label two text lines high.
display_change tall_blank_line(std::string element) { return line(std::move(element), "\n"); }
display_change error_heading() { return line({}, "Error", large, "red", "yellow"); }
display_change running_label() { return line(txt1, "実行中...", medium); }

display_change exit_button(int width) {
  display_change c;
  c.op = display_op::exit_button;
  c.element = "exit";
  c.text = "終了";
  c.background = "white";
  c.width = width;
  return c;
}

// Only the operation and the name matter here, so `element` must be the name the line was created
// with.
display_change hide(std::string element) {
  display_change c;
  c.op = display_op::hide;
  c.element = std::move(element);
  return c;
}

// Carries no element because it concerns the window, not a line in it.
display_change topmost() {
  display_change c;
  c.op = display_op::topmost;
  return c;
}

display_change file_name_line(const std::string& stem) {
  return line(txt2, "ファイル名：" + stem, file_name_line_size());
}

// An unknown suffix still yields a txt3 line with empty text, so a later hide(txt3) has its
// element in either case.
display_change type_line(const std::string& suffix) {
  const document_kind* kind = kind_of_suffix(suffix);
  return line(txt3, kind ? std::string("ファイルタイプ：") + kind->type_name : "");
}

// Uses the same txt2 element as file_name_line, so one hide covers both flows. A count of 3 gives
// "選択された3ファイルを暗号化します".
display_change encryption_count_line(std::size_t count) {
  return line(txt2, "選択された" + std::to_string(count) + "ファイルを暗号化します");
}
display_change decryption_count_line(std::size_t count) {
  return line(txt2, "選択された" + std::to_string(count) + "ファイルを復号化します");
}

// The second blank line stands where the count panels put their message, so both kinds of panel
// have four lines and a button.
display_changes cancelled_panel() {
  return with_exit(
      {blank_line(), error_heading(), blank_line(), line({}, "中断されました", medium)},
      file_flow_exit_width);
}

display_changes file_count_panel() {
  return with_exit({blank_line(), error_heading(), line({}, "ファイル数エラー", medium),
                    line({}, "同時選択は10ファイルまでです", small)},
                   file_flow_exit_width);
}

display_changes single_file_count_panel() {
  return with_exit({blank_line(), error_heading(), line({}, "ファイル数エラー", medium),
                    line({}, "1つのファイルを選んでください", small)},
                   file_flow_exit_width);
}

// `name` is shown as given, neither shortened nor checked, in the small size under the message.
display_changes not_a_file_panel(const std::string& name) {
  return with_exit({blank_line(), error_heading(), line({}, "ファイルではありません", medium),
                    line({}, name, small)},
                   file_flow_exit_width);
}

display_changes not_an_file_panel() {
  return with_exit(
      {blank_line(), error_heading(), blank_line(), line({}, "anファイルではありません", medium)},
      file_flow_exit_width);
}

display_changes unsupported_file_panel() {
  return with_exit(
      {blank_line(), error_heading(), blank_line(), line({}, unsupported_text, medium)},
      file_flow_exit_width);
}

// This list and the three after it hold no exit button, unlike the file panels above.
display_changes empty_input_panel() {
  return {blank_line(), error_heading(), blank_line(),
          line({}, "文字またはファイル名がありません", medium)};
}

display_changes bad_name_panel() {
  return {blank_line(), error_heading(), blank_line(),
          line({}, "ファイル名に使えない文字があります", medium)};
}

display_changes keyboard_write_error_panel() {
  return {blank_line(), error_heading(), blank_line(), line({}, write_error_text, medium)};
}

display_changes keyboard_limit_panel() {
  return {blank_line(), error_heading(), line({}, "文字数エラー", medium),
          line({}, "文字数は100文字までです。", medium, "red")};
}

// The hides come first, so the error takes the place of the old contents. An element left out of
// `hidden` stays visible above the heading.
display_changes run_error_panel(const std::vector<std::string>& hidden,
                                const std::string& message) {
  display_changes out;
  for (const std::string& element : hidden) out.push_back(hide(element));
  out.push_back(error_heading());
  out.push_back(blank_line());
  out.push_back(line({}, message, medium));
  out.push_back(exit_button(file_flow_exit_width));
  out.push_back(topmost());
  return out;
}

// Leaves blank2 in place and brings no exit button; passed through run_end, it gets the button
// above the heading.
display_changes limit_panel() {
  return {hide(txt2),
          hide(txt3),
          hide(blank1),
          error_heading(),
          line({}, "文字数エラー", medium),
          line({}, "文字数は100文字までです。", medium, "red"),
          topmost()};
}

// The operation of the second line is changed after line() has built it, since line() offers only
// line_top.
display_changes encoding_error_display() {
  display_change bottom = line({}, "文字コードが正しくありません");
  bottom.op = display_op::line_bottom;
  return {line({}, "Error"), bottom, topmost()};
}

display_change program_damaged_line() { return line({}, program_damaged_text, small, "red"); }

display_changes word_read_error_display() { return {line({}, read_error_text), topmost()}; }

// The button precedes the result: with {success_line()} the list is exit button, hide of txt1,
// "正常終了". The entries are moved out of `result`, which is this function's own copy.
display_changes run_end(display_changes result) {
  display_changes out{exit_button(file_flow_exit_width), hide(txt1)};
  for (display_change& c : result) out.push_back(std::move(c));
  return out;
}

display_changes keyboard_success() { return {blank_line(), line({}, "正常終了", medium)}; }

display_change success_line() { return line({}, "正常終了", medium, "red"); }
display_change partial_error_line() { return line({}, "一部エラー", medium, "red"); }
display_change skipped_files_line() {
  return line({}, "一部エラー\n(anファイルではありません)", medium, "red");
}
// Both texts sit in one label, split by a line feed, so the window's last line carries the general
// result and its reason together.
display_change undecodable_units_line() {
  return line({}, "一部エラー\n(復号できないデータがあります)", medium, "red");
}

}  // namespace tessaly::panels
