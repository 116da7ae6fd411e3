// The entry points of the documents module: the Word code, which needs
// libzip and libxml2, libraries that take milliseconds to load. On Linux the
// two programs load the module when they first meet a Word document, so
// that starting them does not pay for those libraries; everything else (the
// tests, the Windows programs) links the code itself. No exception crosses
// the module's edge: each entry point reports one as its result.
//
// Code inside the module writes no files, and must not start to: the module
// holds its own copy of the core, so the signal handling that removes the
// temporary files of writes in progress (documents/temporary_files.h) and
// the fault-injecting file layer of the tests cannot see what it would do.
// Nor does it open any: the programs' own code reads a Word document's bytes
// through the file layer and hands them over, and writes the bytes of a
// package that the module built in memory.
//
// The module's side is documents/documents_module_entry.cpp; the programs'
// side, which loads it, app/documents_module_loader_linux.cpp (Linux only:
// elsewhere the programs link the Word code).
#pragma once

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
// that a program never calls a module of another build's shape. A module
// exports this one name; the programs find other versions by the prefix.
#define TESSALY_DOCUMENTS_MODULE_PREFIX "tessaly_documents_module_v"
#define TESSALY_DOCUMENTS_MODULE_ENTRY TESSALY_DOCUMENTS_MODULE_PREFIX "3"

extern "C" {

// One table of entry points, found under TESSALY_DOCUMENTS_MODULE_ENTRY.
struct tessaly_documents_module {
  tessaly::module_call (*read_paragraphs_from_package)(std::string_view package_bytes,
                                                       tessaly::word_read_result& out);
  tessaly::module_call (*build_paragraphs_package)(const tessaly::paragraph_list& paragraphs,
                                                   std::string& package_bytes,
                                                   tessaly::word_write_status& out);
};
}
