/*
 * Takes input paths apart, builds output names and steps run timestamps, all as plain text.
 * split_input_path yields the folder and suffix that output_name can join again around a new
 * prefix and timestamp. next_second reads the fixed-width timestamp into six numbers, carries one
 * second through them and prints the same form again.
 */
#include "documents/paths.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "documents/local_clock.h"
#include "documents/native_paths.h"

namespace tessaly {

std::string run_timestamp() { return local_time_text("%Y-%m-%d_%H-%M-%S"); }

// The error_code overload reports a failure, such as a deleted directory, without throwing.
std::string working_directory() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string() : utf8_text(cwd);
}

std::optional<std::string> next_second(std::string_view timestamp) {
  // Fields of "YYYY-MM-DD_hh-mm-ss": offset and width of each.
  constexpr int offsets[6] = {0, 5, 8, 11, 14, 17};
  constexpr int widths[6] = {4, 2, 2, 2, 2, 2};
  // Checked first, since the loop below indexes up to character 18.
  if (timestamp.size() != 19) return std::nullopt;
  int value[6];
  for (int f = 0; f < 6; ++f) {
    value[f] = 0;
    for (int i = offsets[f]; i < offsets[f] + widths[f]; ++i) {
      if (timestamp[i] < '0' || timestamp[i] > '9') return std::nullopt;
      value[f] = value[f] * 10 + (timestamp[i] - '0');
    }
    // The character before each field but the first: '_' before the hour (index 10), '-' before
    // the others.
    if (f > 0 && timestamp[offsets[f] - 1] != (f == 3 ? '_' : '-')) return std::nullopt;
  }
  int& year = value[0];
  int& month = value[1];
  int& day = value[2];
  // The month must be in range before it indexes month_days.
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = month_days[month - 1] + (month == 2 && leap ? 1 : 0);
  // Carry upward: second, minute, hour, day, month, year.
  if (++value[5] > 59) {
    value[5] = 0;
    if (++value[4] > 59) {
      value[4] = 0;
      if (++value[3] > 23) {
        value[3] = 0;
        // Each carry happens only inside the one below it: 2023-02-28_23-59-59 makes the day 29,
        // above 28, so it becomes 1 and the month 3.
        if (++day > days) {
          day = 1;
          if (++month > 12) {
            month = 1;
            ++year;
          }
        }
      }
    }
  }
  // Year 10000 would need a fifth digit and break the fixed width.
  if (year > 9999) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, value[3],
                value[4], value[5]);
  return std::string(text);
}

path_parts split_input_path(std::string_view path) {
  path_parts parts;
  std::string_view name = path;
  if (auto slash = path.find_last_of(path_separators); slash != std::string_view::npos) {
    // For "/report.txt" the folder stays "/", since an empty folder would mean a relative path.
    parts.folder = std::string(path.substr(0, slash == 0 ? 1 : slash));
    name = path.substr(slash + 1);
  }
  auto dot = name.find_last_of('.');
  // The dot is sought in the name alone, so "u.d/notes" has no suffix; ".csv" and "memo." stay
  // whole as stems.
  if (dot != std::string_view::npos && dot != 0 && dot + 1 != name.size()) {
    parts.suffix = std::string(name.substr(dot));
    name = name.substr(0, dot);
  }
  parts.stem = std::string(name);
  return parts;
}

std::string output_name(std::string_view folder, std::string_view prefix, std::string_view stem,
                        std::string_view timestamp, std::string_view suffix) {
  std::string path(folder);
  // An empty folder gets no separator, which would turn a relative name into one at the root.
  if (!path.empty() && path_separators.find(path.back()) == std::string_view::npos) path += '/';
  path.append(prefix).append(stem).append("_").append(timestamp).append(suffix);
  return path;
}

}  // namespace tessaly
