// The entry points of the documents module: the code that needs libzip,
// libxml2 and ICU's regular expressions, libraries that take milliseconds to
// load. On Linux the two programs load the module at its first use, so that
// starting them does not pay for those libraries; everything else (the
// tests, the Windows programs) links the code itself. No exception crosses
// the module's edge: each entry point reports one as its result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "documents/word_document.h"

namespace tessaly {

// The module's file, beside the program that loads it or in the installed
// programs' private folder.
inline constexpr const char* documents_module_file = "tessaly-documents.so";

enum class module_call { done, failed };  // failed: an exception was thrown

}  // namespace tessaly

// Bumped whenever an entry point or a type that crosses the edge changes, so
// that a program never calls a module of another build's shape.
#define TESSALY_DOCUMENTS_MODULE_ENTRY "tessaly_documents_module_v1"

extern "C" {

// One table of entry points, found under TESSALY_DOCUMENTS_MODULE_ENTRY.
struct tessaly_documents_module {
  tessaly::module_call (*read_paragraphs)(const std::string& path, tessaly::word_read_result& out);
  tessaly::module_call (*build_paragraphs_package)(const tessaly::paragraph_list& paragraphs,
                                                   std::string& package_bytes,
                                                   tessaly::word_write_status& out);
  tessaly::module_call (*source_stem)(std::string_view stem, std::optional<std::string>& out);
};
}
