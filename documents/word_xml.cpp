/*
 * Turns libxml2's SAX2 callbacks into listener events and one final status. push_parser owns a
 * parser_state, whose address libxml2 hands back to the callbacks as ctx, so they reach the
 * listener and the doctype flag without globals. Bytes go in through feed, and finish must come
 * last, since only it tells libxml2 that the input has ended. A refusal stays recorded in the
 * state or the libxml2 context, so finish can report it even when feed's result is ignored, as
 * parse does.
 */
#include "documents/word_xml.h"

#include <libxml/parser.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace tessaly::word_xml {

namespace detail {

struct parser_state {
  explicit parser_state(listener& e) : events(e) {}
  listener& events;
  xmlParserCtxtPtr ctxt = nullptr;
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
  if (!ctxt || state_->doctype || !ctxt->wellFormed || ctxt->disableSAX) return false;
  constexpr std::size_t step = 1u << 20;
  while (!chunk.empty()) {
    // xmlParseChunk takes an int length, so input goes in pieces of at most 1 MiB: 2.5 MiB makes
    // three calls.
    const std::size_t n = std::min(chunk.size(), step);
    if (xmlParseChunk(ctxt, chunk.data(), static_cast<int>(n), 0) != 0) return false;
    if (state_->doctype || !ctxt->wellFormed) return false;
    chunk.remove_prefix(n);
  }
  return true;
}

parse_status push_parser::finish() {
  xmlParserCtxtPtr ctxt = state_->ctxt;
  if (!ctxt) return parse_status::malformed;
  int rc = 0;
  if (!state_->doctype && ctxt->wellFormed && !ctxt->disableSAX) {
    // The terminating call makes a document cut off inside an element count as malformed.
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
