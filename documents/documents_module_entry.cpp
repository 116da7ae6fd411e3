// The documents module's side of its edge: each entry point runs the code
// linked into the module and turns an exception into a result.
#include "documents/documents_module.h"

namespace tessaly {
namespace {

template <typename Call>
module_call without_exceptions(Call&& call) noexcept {
  try {
    call();
    return module_call::done;
  } catch (...) {
    return module_call::failed;
  }
}

module_call read_entry(std::string_view package_bytes, word_read_result& out) {
  return without_exceptions([&] { out = read_paragraphs_from_package(package_bytes); });
}

module_call build_entry(const paragraph_list& paragraphs, std::string& package_bytes,
                        word_write_status& out) {
  return without_exceptions([&] { out = build_paragraphs_package(paragraphs, package_bytes); });
}

}  // namespace
}  // namespace tessaly

extern "C" __attribute__((visibility("default")))
const tessaly_documents_module tessaly_documents_module_v3 = {tessaly::read_entry,
                                                              tessaly::build_entry};
