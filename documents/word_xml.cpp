#include "documents/word_xml.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tessaly::word_xml {

namespace detail {

// Reads the markup ahead of libxml2 and refuses a document whose start tags
// would make libxml2 2.9 work quadratically: it checks each attribute and
// namespace declaration of a tag against every earlier one of that tag, and
// looks prefixes up among every declaration in scope. The work that a
// document asks for is bounded, so that any main part within its size bound
// is read or refused within about a second; ordinary documents ask for a
// small fraction of it.
class start_tag_bound {
 public:
  // False once the markup so far asks for more than the bound allows.
  bool scan(std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size() && !refused_; ++i) {
      if (state_ == state::text) {
        const void* lt = std::memchr(chunk.data() + i, '<', chunk.size() - i);
        if (!lt) break;
        i = static_cast<std::size_t>(static_cast<const char*>(lt) - chunk.data());
        state_ = state::tag_open;
        continue;
      }
      step(chunk[i]);
    }
    return !refused_;
  }

 private:
  enum class state { text, tag_open, start_tag, quoted, end_tag, bang, comment, cdata, pi, other };

  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  void step(char c) {
    switch (state_) {
      case state::text:
        return;
      case state::tag_open:
        return open_tag(c);
      case state::start_tag:
        return in_start_tag(c);
      case state::quoted:
        if (c == quote_) {
          state_ = state::start_tag;
          name_.clear();
        }
        return;
      case state::end_tag:
        if (c == '>') close_element();
        return;
      case state::bang:
        return in_bang(c);
      case state::comment:
        return until_terminator(c, "-->");
      case state::cdata:
        return until_terminator(c, "]]>");
      case state::pi:
        return until_terminator(c, "?>");
      case state::other:
        if (c == '>') state_ = state::text;
        return;
    }
  }

  void open_tag(char c) {
    matched_ = 0;
    name_.clear();
    in_name_ = false;
    if (c == '/') {
      state_ = state::end_tag;
    } else if (c == '?') {
      state_ = state::pi;
    } else if (c == '!') {
      state_ = state::bang;
    } else {
      state_ = state::start_tag;
      attributes_ = 0;
      declarations_ = 0;
      in_start_tag(c);
    }
  }

  // "<!--" opens a comment, "<![CDATA[" a CDATA section; anything else
  // (a DOCTYPE, which the parser refuses anyway) runs to the next '>'.
  void in_bang(char c) {
    static constexpr std::string_view comment_open = "--";
    static constexpr std::string_view cdata_open = "[CDATA[";
    name_ += c;
    if (name_ == comment_open) {
      state_ = state::comment;
    } else if (name_ == cdata_open) {
      state_ = state::cdata;
    } else if (!comment_open.starts_with(name_) && !cdata_open.starts_with(name_)) {
      state_ = c == '>' ? state::text : state::other;
    } else {
      return;
    }
    name_.clear();
  }

  void until_terminator(char c, std::string_view terminator) {
    if (c == terminator[matched_]) {
      if (++matched_ < terminator.size()) return;
      matched_ = 0;
      state_ = state::text;
      return;
    }
    // "-->" and "]]>" begin with a repeated character: "--->" still ends
    // the comment.
    const bool repeats = terminator.size() == 3 && terminator[0] == terminator[1];
    if (c != terminator[0]) {
      matched_ = 0;
    } else if (!(repeats && matched_ == 2)) {
      matched_ = 1;
    }
  }

  // Attributes and declarations are counted by their '='; the names
  // "xmlns" and "xmlns:..." are declarations.
  void in_start_tag(char c) {
    if (c == '"' || c == '\'') {
      quote_ = c;
      state_ = state::quoted;
      slash_ = false;
    } else if (c == '>') {
      end_start_tag(slash_);
    } else if (is_space(c)) {
      in_name_ = false;
      slash_ = false;
    } else if (c == '=') {
      ++attributes_;
      if (name_ == "xmlns" || name_.starts_with("xmlns:")) ++declarations_;
      if (attributes_ > max_attributes_per_tag) refused_ = true;
      name_.clear();
      in_name_ = false;
      slash_ = false;
    } else {
      if (!in_name_) name_.clear();
      in_name_ = true;
      if (name_.size() < 6) name_ += c;
      slash_ = c == '/';
    }
  }

  void end_start_tag(bool empty_element) {
    state_ = state::text;
    const std::uint64_t n = attributes_;
    in_scope_ += declarations_;
    work_ += n * (n > 0 ? n - 1 : 0) / 2 + in_scope_ * (1 + n);
    if (work_ > work_bound) refused_ = true;
    ++depth_;
    if (declarations_ > 0) declaring_.push_back({depth_, declarations_});
    if (empty_element) close_element();
  }

  void close_element() {
    state_ = state::text;
    if (!declaring_.empty() && declaring_.back().depth == depth_) {
      in_scope_ -= declaring_.back().declarations;
      declaring_.pop_back();
    }
    if (depth_ > 0) --depth_;
  }

  struct declaring_element {
    std::uint64_t depth;
    std::uint64_t declarations;
  };

  state state_ = state::text;
  std::string name_;  // the first characters of the attribute name being read
  bool in_name_ = false;
  bool slash_ = false;  // the last character of the tag so far was '/'
  bool refused_ = false;
  char quote_ = 0;
  std::size_t matched_ = 0;
  std::uint64_t attributes_ = 0;
  std::uint64_t declarations_ = 0;
  std::uint64_t in_scope_ = 0;
  std::uint64_t depth_ = 0;
  std::uint64_t work_ = 0;
  std::vector<declaring_element> declaring_;
};

struct parser_state {
  explicit parser_state(listener& e) : events(e) {}
  listener& events;
  xmlParserCtxtPtr ctxt = nullptr;
  start_tag_bound bound;
  bool too_complex = false;
  bool doctype = false;
  std::vector<attribute> attributes;
  std::vector<std::string> decoded_values;  // keeps decoded attribute values alive
};

}  // namespace detail

namespace {

using detail::parser_state;

std::string_view view(const xmlChar* s) {
  // libxml2 passes null for an absent namespace, and building a string_view from a null pointer is
  // undefined.
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::string_view view(const xmlChar* s, int length) {
  return std::string_view(reinterpret_cast<const char*>(s), static_cast<std::size_t>(length));
}

// Without entity substitution, libxml2 hands attribute values to SAX2 with
// every '&' kept as the reference "&#38;" (it expects a tree builder to
// decode it). No other reference can remain: no DTD is ever accepted.
std::string decode_ampersands(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  constexpr std::string_view amp = "&#38;";
  for (std::size_t i = 0; i < value.size();) {
    // The output is not scanned again: "&#38;lt;" becomes "&lt;", with i jumping from 0 to 5 and
    // the last three characters copied unchanged. Near the end, compare sees a shorter piece,
    // which cannot match.
    if (value.compare(i, amp.size(), amp) == 0) {
      out += '&';
      i += amp.size();
    } else {
      out += value[i++];
    }
  }
  return out;
}

void refuse_doctype(parser_state& state) {
  // The flag lets finish tell this stop from malformed input, because xmlStopParser also sets
  // disableSAX.
  state.doctype = true;
  xmlStopParser(state.ctxt);
}

void on_internal_subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  refuse_doctype(*static_cast<parser_state*>(ctx));
}

void on_entity_decl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  refuse_doctype(*static_cast<parser_state*>(ctx));
}

void on_start_element(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int,
                      const xmlChar**, int nb_attributes, int, const xmlChar** attributes) {
  auto& state = *static_cast<parser_state*>(ctx);
  state.attributes.clear();
  state.decoded_values.clear();
  // Reserving room for every attribute keeps push_back from moving the strings; a short string can
  // hold its characters inside itself, so a move would leave earlier views dangling.
  state.decoded_values.reserve(static_cast<std::size_t>(nb_attributes));
  for (int i = 0; i < nb_attributes; ++i) {
    // Each attribute takes five pointers: local name, prefix, URI, value start and value end.
    // Attribute 1 thus begins at index 5, and its value, which has no terminating null, is bounded
    // by pointers 8 and 9.
    const xmlChar** a = attributes + 5 * i;
    std::string_view value = view(a[3], static_cast<int>(a[4] - a[3]));
    if (value.find('&') != std::string_view::npos) {
      state.decoded_values.push_back(decode_ampersands(value));
      value = state.decoded_values.back();
    }
    state.attributes.push_back({view(a[2]), view(a[0]), value});
  }
  state.events.start_element(view(uri), view(localname), state.attributes);
}

void on_end_element(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  static_cast<parser_state*>(ctx)->events.end_element();
}

void on_text(void* ctx, const xmlChar* ch, int len) {
  static_cast<parser_state*>(ctx)->events.text(view(ch, len));
}

// Errors are read from the parser's state; nothing is printed.
void on_error(void*, xmlErrorPtr) {}

xmlSAXHandler make_handler() {
  xmlSAXHandler h{};
  // Without this magic number libxml2 ignores the namespace-aware element callbacks and serror.
  h.initialized = XML_SAX2_MAGIC;
  h.internalSubset = on_internal_subset;
  h.externalSubset = on_internal_subset;
  h.entityDecl = on_entity_decl;
  h.startElementNs = on_start_element;
  h.endElementNs = on_end_element;
  h.characters = on_text;
  h.ignorableWhitespace = on_text;
  h.cdataBlock = on_text;
  h.serror = on_error;
  return h;
}

void init_library_once() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

constexpr int parser_options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace

// If no context can be created, ctxt stays null; feed then returns false and finish gives
// malformed.
push_parser::push_parser(listener& events) : state_(std::make_unique<parser_state>(events)) {
  init_library_once();
  xmlSAXHandler handler = make_handler();
  state_->ctxt = xmlCreatePushParserCtxt(&handler, state_.get(), nullptr, 0, nullptr);
  if (state_->ctxt) xmlCtxtUseOptions(state_->ctxt, parser_options);
}

push_parser::~push_parser() {
  if (state_->ctxt) xmlFreeParserCtxt(state_->ctxt);
}

bool push_parser::feed(std::string_view chunk) {
  xmlParserCtxtPtr ctxt = state_->ctxt;
  if (!ctxt || state_->doctype || state_->too_complex || !ctxt->wellFormed || ctxt->disableSAX)
    return false;
  constexpr std::size_t step = 1u << 20;
  while (!chunk.empty()) {
    const std::size_t n = std::min(chunk.size(), step);
    // Judged before libxml2 sees them, so that it never counts them.
    if (!state_->bound.scan(chunk.substr(0, n))) {
      state_->too_complex = true;
      return false;
    }
    if (xmlParseChunk(ctxt, chunk.data(), static_cast<int>(n), 0) != 0) return false;
    if (state_->doctype || !ctxt->wellFormed) return false;
    chunk.remove_prefix(n);
  }
  return true;
}

parse_status push_parser::finish() {
  xmlParserCtxtPtr ctxt = state_->ctxt;
  if (!ctxt) return parse_status::malformed;
  if (state_->too_complex) return parse_status::too_complex;
  int rc = 0;
  if (!state_->doctype && ctxt->wellFormed && !ctxt->disableSAX) {
    rc = xmlParseChunk(ctxt, nullptr, 0, 1);
  }
  if (state_->doctype) return parse_status::has_doctype;
  // nsWellFormed: an undeclared prefix leaves elements without their namespace.
  if (rc != 0 || !ctxt->wellFormed || !ctxt->nsWellFormed || ctxt->disableSAX) {
    return parse_status::malformed;
  }
  return parse_status::ok;
}

parse_status parse(std::string_view document, listener& events) {
  push_parser parser(events);
  parser.feed(document);
  return parser.finish();
}

bool is_wordprocessing_namespace(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
         ns == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

}  // namespace tessaly::word_xml
