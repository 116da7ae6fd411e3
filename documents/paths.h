// Input path parts, output names and the source stem of an encrypted file.
// Pure functions (run_timestamp reads the clock, working_directory
// the process); any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// Local time as "%Y-%m-%d_%H-%M-%S".
std::string run_timestamp();

// The absolute path of the working directory; "" when it cannot be found.
std::string working_directory();

// The run timestamp one second after `timestamp`, counted on the calendar
// (2024-02-28_23-59-59 gives 2024-02-29_00-00-00); nothing when `timestamp`
// is not of that form.
std::optional<std::string> next_second(std::string_view timestamp);

struct path_parts {
  std::string folder;  // the path without its final component
  std::string stem;    // the name without its suffix
  std::string suffix;  // from the last "." (not first or last character of the name), with the dot
};
path_parts split_input_path(std::string_view path);

// folder + "/" + prefix + stem + "_" + timestamp + suffix. The stem is
// neither changed nor checked.
std::string output_name(std::string_view folder, std::string_view prefix, std::string_view stem,
                        std::string_view timestamp, std::string_view suffix);

// The stem of the document that an encrypted file came from: the first
// match of "an_.+?_\d{4}-\d{2}" (any Unicode decimal digit, "." excludes only
// LF) less "an_" and the last eight characters. Nothing when there is no match.
std::optional<std::string> source_stem(std::string_view stem);

}  // namespace tessaly
