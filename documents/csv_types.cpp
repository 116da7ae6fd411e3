/*
 * Decides what one CSV field holds and folds the kinds of a column's present cells into one column
 * type. classify_field compares the boolean words first, then trims spaces and lets syntax_of
 * choose the integer or the decimal conversion, so std::from_chars runs only on text whose shape
 * is already checked. column_summary keeps flags that each move one way only, so the order of the
 * cells does not change the type.
 */
#include "documents/csv_types.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tessaly {

namespace {

constexpr std::array<std::string_view, 18> missing_markers = {
    "",        "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND",
    "1.#QNAN", "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "n/a",  "nan",  "null"};

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

enum class number_syntax { none, integer, decimal };

number_syntax syntax_of(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && is_digit(text[i])) ++i, ++digits;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    ++i;
    while (i < n && is_digit(text[i])) ++i, ++digits;
  }
  // A lone sign or "." ends here, and so does empty text; "5." and ".5" pass with one digit each.
  if (digits == 0) return number_syntax::none;
  bool exponent = false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return number_syntax::none;
  }
  if (i != n) return number_syntax::none;
  // The spelling decides, not the value: "1e3" and "5." are decimal although they are whole
  // numbers.
  return point || exponent ? number_syntax::decimal : number_syntax::integer;
}

// Needs text that syntax_of called an integer: front() has no defined result on an empty view. The
// sign comes off first because from_chars takes none for an unsigned type.
field_class classify_integer(std::string_view text) {
  field_class result;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  (void)end;  // the syntax check has shown that only digits follow
  constexpr std::uint64_t lowest_magnitude = std::uint64_t{1} << 63;  // of -2^63
  // The range is lopsided: "-9223372036854775808" has magnitude 2^63 and passes, one lower is
  // beyond_integer, while positive values run on until from_chars reports overflow above 2^64 - 1.
  if (error != std::errc{} || (negative && magnitude > lowest_magnitude)) {
    result.kind = field_kind::beyond_integer;
    return result;
  }
  result.kind = field_kind::integer;
  // "-0" becomes plain zero, so neither the flag nor the double carries a sign.
  result.negative = negative && magnitude != 0;
  result.magnitude = magnitude;
  // uint64 to double rounds to nearest, as reading the digits would.
  const double value = static_cast<double>(magnitude);
  result.number = result.negative ? -value : value;
  return result;
}

field_class classify_decimal(std::string_view text) {
  field_class result;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no "+"
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return result;  // other
  }
  // The sign of a decimal lives in the number alone: "-1.5" gives -1.5 with `negative` still
  // false.
  result.kind = field_kind::decimal;
  result.number = value;
  return result;
}

}  // namespace

bool is_missing_marker(std::string_view field) {
  // "#N/A N/A" and "-1.#QNAN" have 8 characters; a longer marker added to the list would never
  // match unless this bound grows too.
  if (field.size() > 8) return false;  // longer than the longest marker
  for (std::string_view marker : missing_markers) {
    if (field == marker) return true;
  }
  return false;
}

field_class classify_field(std::string_view field) {
  if (field == "True" || field == "TRUE" || field == "true") {
    return field_class{.kind = field_kind::boolean_true};
  }
  if (field == "False" || field == "FALSE" || field == "false") {
    return field_class{.kind = field_kind::boolean_false};
  }
  const std::string_view number = trim_spaces(field);
  switch (syntax_of(number)) {
    case number_syntax::integer:
      return classify_integer(number);
    case number_syntax::decimal:
      return classify_decimal(number);
    case number_syntax::none:
      break;
  }
  return field_class{};
}

void column_summary::add(field_kind kind) {
  const bool integer = kind == field_kind::integer;
  const bool number = integer || kind == field_kind::beyond_integer || kind == field_kind::decimal;
  const bool boolean = kind == field_kind::boolean_true || kind == field_kind::boolean_false;
  all_integer_ = all_integer_ && integer;
  all_number_ = all_number_ && number;
  all_boolean_ = all_boolean_ && boolean;
  any_beyond_ = any_beyond_ || kind == field_kind::beyond_integer;
}

column_type column_summary::type(bool has_missing_cell) const {
  // Must come first: beyond_integer also counts as a number, so a column of 1 and 2^64 would
  // otherwise become floating and could lose digits.
  if (any_beyond_) return column_type::text;
  // With no present cell the all_ flags are still true, so a column of missing cells alone is
  // floating.
  if (all_integer_) return has_missing_cell ? column_type::floating : column_type::integer;
  if (all_number_) return column_type::floating;
  if (all_boolean_) return column_type::boolean;
  return column_type::text;
}

}  // namespace tessaly
