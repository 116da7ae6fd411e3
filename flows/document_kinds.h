// The document kinds that the file flows take, as one table: the suffix
// that names each kind, its routines, and what the windows say of it.
// A new kind is a new row and its routines (flows/document_routines.h).
// Constant data; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "flows/document_routines.h"
#include "flows/run_report.h"

namespace tessaly {

struct document_kind {
  const char* suffix;     // with its dot, compared exactly: ".TXT" names no kind
  const char* type_name;  // the windows' type line: "ファイルタイプ：" + type_name
  // Reads the input, encodes its units and stages the an_ file.
  document_output (*encrypt)(const std::string& path, const key_parameters& key,
                             const encoding_list& text_encodings, staged_file& out);
  // Reads an an_ file, decodes its units and stages the fu_ file.
  document_output (*decrypt)(const std::string& path, const key_parameters& key, staged_file& out);
  // How single-file encryption ends when the input cannot be read.
  run_ending unreadable_ending;
};

// Every kind, in the order of the file chooser's filter.
std::span<const document_kind> document_kinds();

// The kind whose suffix is exactly `suffix`; nullptr when there is none.
const document_kind* kind_of_suffix(std::string_view suffix);

}  // namespace tessaly
