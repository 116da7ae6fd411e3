// Reading the body paragraphs of a Word document.
#include <vector>

#include "documents/word_document.h"
#include "documents/word_package.h"
#include "documents/word_xml.h"

namespace tessaly {
namespace {

// Walks the main part and keeps the text of each body paragraph. Only the
// path document > body > p > r > (t | tab | br | cr) is read; every other
// element, and everything inside it, adds nothing.
class body_paragraphs_listener : public word_xml::listener {
 public:
  paragraph_list paragraphs;
  bool root_is_document = false;

  void start_element(std::string_view ns, std::string_view local,
                     std::span<const word_xml::attribute>) override {
    // An empty stack means that this element is the root.
    const role parent = open_.empty() ? role::none : open_.back();
    // No branch below accepts a parent with this role, so everything inside an unread element gets
    // it too. That is how a run within a hyperlink is skipped.
    role mine = role::other;
    if (word_xml::is_wordprocessing_namespace(ns)) {
      if (parent == role::none && local == "document") {
        mine = role::document;
      } else if (parent == role::document && local == "body") {
        mine = role::body;
      } else if (parent == role::body && local == "p") {
        mine = role::paragraph;
        // Added at the start tag, so a paragraph without runs still counts, and the appends below
        // have a last paragraph to extend.
        paragraphs.push_back({});
      } else if (parent == role::paragraph && local == "r") {
        mine = role::run;
      } else if (parent == role::run) {
        if (local == "t") {
          mine = role::text;
        } else if (local == "tab") {
          paragraphs.append_to_last("\t");
        } else if (local == "br" || local == "cr") {
          paragraphs.append_to_last("\n");
        }
      }
    }
    if (open_.empty()) root_is_document = mine == role::document;
    // Pushed for unread elements as well, since end_element pops one role for every end tag.
    open_.push_back(mine);
  }

  void end_element() override { open_.pop_back(); }

  void text(std::string_view piece) override {
    // Appending joins text that arrives in several pieces. Characters directly inside w:t count;
    // line breaks and indentation between elements do not.
    if (!open_.empty() && open_.back() == role::text) paragraphs.append_to_last(piece);
  }

 private:
  enum class role : char { none, document, body, paragraph, run, text, other };
  std::vector<role> open_;
};

word_read_result finished(word_xml::push_parser& parser, body_paragraphs_listener& body) {
  switch (parser.finish()) {
    case word_xml::parse_status::ok:
      break;
    case word_xml::parse_status::malformed:
    case word_xml::parse_status::has_doctype:
    case word_xml::parse_status::too_complex:
      return {word_read_status::unparsable, {}};
  }
  if (!body.root_is_document) return {word_read_status::not_a_document, {}};
  return {word_read_status::ok, std::move(body.paragraphs)};
}

word_read_result read_package(const word_package::opened_package& package) {
  // The handle is set only when the status is ok, so this check must come before its use.
  if (package.status != word_read_status::ok) return {package.status, {}};
  const word_package::main_part main = word_package::find_main_part(package.zip.get());
  if (main.status != word_read_status::ok) return {main.status, {}};

  body_paragraphs_listener body;
  word_xml::push_parser parser(body);
  const word_read_status inflated =
      word_package::inflate_part(package.zip.get(), main.index, main_part_limit,
                                 [&](std::string_view chunk) { return parser.feed(chunk); });
  // A failed inflation drops the paragraphs gathered so far. A parser that stopped early arrives
  // here as ok and is judged by finished().
  if (inflated != word_read_status::ok) return {inflated, {}};
  return finished(parser, body);
}

}  // namespace

word_read_result read_paragraphs_from_package(std::string_view package_bytes) {
  return read_package(word_package::open_package_bytes(package_bytes));
}

word_read_result read_paragraphs_from_main_part(std::string_view main_part_xml) {
  // No inflate_part stands in front of the parser on this path, so the same bound is applied here.
  if (main_part_xml.size() > main_part_limit) return {word_read_status::too_large, {}};
  body_paragraphs_listener body;
  word_xml::push_parser parser(body);
  parser.feed(main_part_xml);
  return finished(parser, body);
}

}  // namespace tessaly
