// Streaming XML reading for the parts of a Word package, over libxml2's SAX2
// push parser: element names come with their namespace URI (never a prefix),
// nothing is fetched from the network, no DTD is loaded and no entity is
// expanded. A document that declares a DOCTYPE is refused as soon as the
// declaration starts, so entity bombs never get their entities declared.
// One parser belongs to one thread; parsers on different threads are
// independent.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tessaly::word_xml {

namespace detail {
struct parser_state;
}

struct attribute {
  std::string_view ns;  // empty for an attribute without a namespace
  std::string_view local;
  std::string_view value;
};

// Receives the document as it is parsed. Views are valid during the call only.
class listener {
 public:
  virtual ~listener() = default;
  virtual void start_element(std::string_view ns, std::string_view local,
                             std::span<const attribute> attributes) = 0;
  virtual void end_element() = 0;
  // Character data, CDATA included, in pieces of any size, in UTF-8.
  virtual void text(std::string_view piece) = 0;
};

enum class parse_status {
  ok,
  malformed,    // not well-formed XML (or too deeply nested)
  has_doctype,  // declares a DOCTYPE
  too_complex,  // a start tag with more than max_attributes_per_tag attributes and
                // namespace declarations, or more of them in all than work_bound allows
};

// The most attributes and namespace declarations that one start tag may
// carry; Word writes a few dozen at most.
inline constexpr std::uint64_t max_attributes_per_tag = 4096;
// A bound on libxml2's work for the attributes of a document: the sum, over
// its start tags, of the pairs among each tag's attributes and declarations
// and of the declarations in scope times the tag's attributes plus one.
inline constexpr std::uint64_t work_bound = std::uint64_t{1} << 30;

// Feed the document in chunks of any size, then finish.
class push_parser {
 public:
  explicit push_parser(listener& events);
  ~push_parser();
  push_parser(const push_parser&) = delete;
  push_parser& operator=(const push_parser&) = delete;

  // False once the document has been refused; further chunks are ignored.
  bool feed(std::string_view chunk);
  parse_status finish();

 private:
  std::unique_ptr<detail::parser_state> state_;
};

// Parses a whole document held in memory.
parse_status parse(std::string_view document, listener& events);

// True for the namespace of WordprocessingML, transitional or strict.
bool is_wordprocessing_namespace(std::string_view ns);

}  // namespace tessaly::word_xml
