// Word documents (.docx packages): the texts of the body paragraphs read,
// converted unit by unit, and written into a new plain document.
// No state between calls; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "documents/unit_conversion.h"

namespace tessaly {

// The texts of a document's body paragraphs, first to last, in UTF-8. The
// texts lie one after another in one buffer, so a paragraph costs its text
// and four bytes, however many of them a document holds.
class paragraph_list {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    iterator() = default;
    iterator(const paragraph_list* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const { return (*list_)[index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

   private:
    const paragraph_list* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using const_iterator = iterator;
  using value_type = std::string_view;

  paragraph_list() = default;
  paragraph_list(std::initializer_list<std::string_view> texts);

  // Adds a paragraph after the last one. Throws std::length_error past
  // 4 GiB of text in all, far beyond what a readable document holds.
  void push_back(std::string_view text);
  // Adds `piece` to the end of the last paragraph's text.
  void append_to_last(std::string_view piece);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t index) const;
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, ends_.size()}; }

  friend bool operator==(const paragraph_list& a, const paragraph_list& b) {
    return a.ends_ == b.ends_ && a.text_ == b.text_;
  }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;  // where each paragraph's text ends in text_
};

// Generous bounds on what a part may inflate to. A part past its bound is
// refused before it is inflated (size in the ZIP directory) and while it is
// inflated (a directory that lies gets no further than the bound).
inline constexpr std::uint64_t main_part_limit = 64u << 20;
inline constexpr std::uint64_t package_part_limit = 4u << 20;  // content types, relationships
// The whole package file is read into memory first: room for the parts
// above and what else a document carries (pictures, fonts).
inline constexpr std::uint64_t package_file_limit = 256u << 20;

// Every status but ok means the document is unreadable; the others tell why.
enum class word_read_status {
  ok,
  cannot_open,     // the file could not be opened or read
  not_a_package,   // not a ZIP archive, or an archive without entries
  missing_part,    // no content types, no package relationships, no main
                   // document relationship, or the part it names is absent
  not_a_document,  // the main part is a template, macro-enabled, of another
                   // content type, or its root is no w:document
  damaged,         // a part cannot be inflated (bad data, checksum, method),
                   // or two entries carry the name of a part that is read
  unparsable,      // a part is not well-formed XML, declares a DOCTYPE, or has a
                   // start tag with too many attributes (documents/word_xml.h)
  too_large,       // a part would inflate past its bound, or the file is
                   // past package_file_limit
  not_loaded,      // where the programs load the Word code (the documents
                   // module), it could not be loaded: nothing was read
};

struct word_read_result {
  word_read_status status;
  paragraph_list paragraphs;  // when ok; empty otherwise
};

// Body paragraphs are the w:p children of w:body. A paragraph's text joins,
// over its direct w:r children, the characters of w:t, a TAB for w:tab and an
// LF for each w:br and w:cr; everything else adds nothing, and runs nested in
// other elements (hyperlinks, insertions, fields, content controls) are not
// read. The main part is found through the package relationships and its
// content type must be that of a plain document. The file is read whole
// through the file layer (documents/file_io.h), then as a package in memory.
word_read_result read_paragraphs(const std::string& path);

// The same from the bytes of a whole package held in memory (in the
// documents module where the programs load it).
word_read_result read_paragraphs_from_package(std::string_view package_bytes);

// The same from the main part's XML alone (no package around it).
word_read_result read_paragraphs_from_main_part(std::string_view main_part_xml);

enum class conversion_status {
  converted,  // paragraphs holds one text for each input text
  stopped,    // the unit conversion gave the limit error; paragraphs is empty
};

struct paragraphs_conversion {
  conversion_status status;
  paragraph_list paragraphs;
};

// Converts each non-empty text in order; an empty text stays empty and the
// conversion is not called for it. The first limit error stops at once.
paragraphs_conversion convert_paragraphs(const paragraph_list& paragraphs,
                                         const unit_conversion& convert);

enum class word_write_status {
  ok,
  unrepresentable,  // a text holds a character that XML 1.0 cannot carry
                    // (a control other than TAB, LF and CR, U+FFFE, U+FFFF)
                    // or bytes that are not UTF-8; nothing was written
  too_large,        // the main part would be larger than main_part_limit, so
                    // that the document could not be read back; nothing was
                    // written
  write_failed,     // the file could not be created; nothing was written
  not_loaded,       // where the programs load the Word code (the documents
                    // module), it could not be loaded; nothing was written
};

// A new package from the built-in blank template with one paragraph for each
// text, in the default paragraph style without direct formatting: an empty
// text gives a paragraph without runs, any other one run in which TAB is
// w:tab, LF and CR are each w:br, and other stretches are w:t keeping their
// spaces. The file at `path` is replaced whole or left untouched. A main
// part past main_part_limit is not written (too_large): every document
// written can be read again.
word_write_status write_paragraphs(const std::string& path, const paragraph_list& paragraphs);

// The bytes of the package that write_paragraphs stores. unrepresentable
// leaves `package_bytes` empty.
word_write_status build_paragraphs_package(const paragraph_list& paragraphs,
                                           std::string& package_bytes);

}  // namespace tessaly
