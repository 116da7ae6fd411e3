/*
 * Opens a ZIP archive held in memory, finds the entry of its main document and inflates entries
 * under a size bound. The search parses the content types and then the package relationships, each
 * through a listener that collects what it needs from the XML events. Names from both parts pass
 * through the same normalization, so that they can be compared with each other and with the
 * archive's entries. The search gives an entry index, which is what the inflating function takes;
 * that function also reads the two small parts. Failures travel as read statuses, and an index
 * counts only when its status is ok.
 */
#include "documents/word_package.h"

#include <array>
#include <optional>
#include <vector>

#include "documents/word_xml.h"

namespace tessaly::word_package {
namespace {

constexpr std::string_view content_types_namespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Either URI marks the main document: the first is the transitional form of the standard, the
// second the strict one.
constexpr std::array<std::string_view, 2> main_document_relationships = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
};
// Templates ("...template.main+xml") and macro-enabled documents
// ("application/vnd.ms-word...") carry other content types and are refused.
constexpr std::string_view plain_document_content_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

enum class zip_step { opening, reading };

// The one place where libzip's error codes become read outcomes.
word_read_status status_of_zip_error(int code, zip_step step) {
  // Once the archive is open, a failure to stat, open or inflate an entry is put down to the
  // entry, whatever libzip's code says.
  if (step == zip_step::reading) return word_read_status::damaged;
  switch (code) {
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return word_read_status::cannot_open;
    default:  // no archive, an inconsistent one, several disks
      return word_read_status::not_a_package;
  }
}

opened_package checked(zip_t* zip) {
  // No zip_handle owns the archive yet, so the refusal has to discard it by hand.
  if (zip_get_num_entries(zip, 0) <= 0) {
    zip_discard(zip);
    return {word_read_status::not_a_package, nullptr};
  }
  return {word_read_status::ok, zip_handle(zip)};
}

// Independent of the locale: bytes outside A to Z, UTF-8 sequences included, come back unchanged
// and so must match exactly.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = ascii_lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The archive entry name of a part, from a relationship target or a part
// name: percent escapes decoded, "." and ".." resolved against the package
// root, no leading "/". Nothing for a name that cannot be an entry.
std::optional<std::string> entry_name(std::string_view uri) {
  // The fragment or query is cut before decoding, so an escaped "%23" stays in the name as a "#".
  uri = uri.substr(0, uri.find_first_of("#?"));
  std::string decoded;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      decoded += uri[i];
      continue;
    }
    // An escape needs two digits after the percent sign; "%4" at the end of the name is refused.
    if (i + 2 >= uri.size()) return std::nullopt;
    const int hi = hex_value(uri[i + 1]);
    const int lo = hex_value(uri[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own increment then steps past the last
    // digit.
    decoded += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // The name goes to libzip as a C string, where a NUL would cut it short and let it match a
  // different entry.
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  // The segments are views into `decoded`, which must not change until the name is joined.
  // "/word/./x/../document.xml" pushes word and x, drops x at "..", and ends as
  // "word/document.xml". A ".." at the root has nothing to drop and is ignored.
  std::vector<std::string_view> segments;
  std::string_view rest = decoded;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  if (segments.empty()) return std::nullopt;
  std::string name;
  for (std::string_view segment : segments) {
    if (!name.empty()) name += '/';
    name += segment;
  }
  return name;
}

// A missing attribute and an empty one look the same to the callers: both give an empty view.
// Attributes in a namespace are passed over.
std::string_view attribute_value(std::span<const word_xml::attribute> attributes,
                                 std::string_view local) {
  for (const auto& a : attributes) {
    if (a.ns.empty() && a.local == local) return a.value;
  }
  return {};
}

// Collects the Default and Override entries of [Content_Types].xml.
class content_types_listener : public word_xml::listener {
 public:
  struct entry {
    std::string key;  // extension, or entry name of the part
    std::string content_type;
  };
  std::vector<entry> defaults;
  std::vector<entry> overrides;

  void start_element(std::string_view ns, std::string_view local,
                     std::span<const word_xml::attribute> attributes) override {
    // Counted before the namespace check, because end_element() counts down for elements of every
    // namespace.
    ++depth_;
    if (ns != content_types_namespace) return;
    // Only children of a proper root are collected. With any other root both lists stay empty, and
    // no part has a content type.
    if (depth_ == 1) {
      root_is_types_ = local == "Types";
    } else if (depth_ == 2 && root_is_types_) {
      const std::string type(attribute_value(attributes, "ContentType"));
      if (local == "Default") {
        defaults.push_back({std::string(attribute_value(attributes, "Extension")), type});
      } else if (local == "Override") {
        // Normalizing turns "/word/document.xml" into "word/document.xml", the form in which
        // content_type_of() is asked. An override whose name cannot be an entry is dropped.
        if (auto name = entry_name(attribute_value(attributes, "PartName"))) {
          overrides.push_back({std::move(*name), type});
        }
      }
    }
  }
  void end_element() override { --depth_; }
  void text(std::string_view) override {}

  // Override first, then Default by the extension of the last segment.
  std::optional<std::string_view> content_type_of(std::string_view name) const {
    // The view returned points into this listener's own strings, so it is valid only while the
    // listener lives and its lists are unchanged.
    for (const auto& o : overrides) {
      if (equal_ignoring_ascii_case(o.key, name)) return o.content_type;
    }
    const std::size_t slash = name.rfind('/');
    // The directory is taken off first, so that a dot in it is not mistaken for an extension:
    // "a.b/part" has none, while "word/document.xml" gives "xml".
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view extension = last.substr(dot + 1);
    for (const auto& d : defaults) {
      if (equal_ignoring_ascii_case(d.key, extension)) return d.content_type;
    }
    return std::nullopt;
  }

 private:
  int depth_ = 0;
  bool root_is_types_ = false;
};

// Finds the first internal officeDocument relationship of _rels/.rels.
class package_relationships_listener : public word_xml::listener {
 public:
  std::optional<std::string> main_target;

  void start_element(std::string_view ns, std::string_view local,
                     std::span<const word_xml::attribute> attributes) override {
    ++depth_;
    if (ns != relationships_namespace) return;
    if (depth_ == 1) {
      root_is_relationships_ = local == "Relationships";
    } else if (depth_ == 2 && root_is_relationships_ && local == "Relationship" && !main_target) {
      const std::string_view type = attribute_value(attributes, "Type");
      const bool is_main =
          type == main_document_relationships[0] || type == main_document_relationships[1];
      // An absent TargetMode reads as empty and so counts as internal. An absent Target is stored
      // as an empty string, which entry_name() later refuses, so the package ends as missing_part.
      if (is_main && attribute_value(attributes, "TargetMode") != "External") {
        main_target = std::string(attribute_value(attributes, "Target"));
      }
    }
  }
  void end_element() override { --depth_; }
  void text(std::string_view) override {}

 private:
  int depth_ = 0;
  bool root_is_relationships_ = false;
};

// The index is 0 on failure, which is also a valid entry, so the status must be checked first.
struct located_entry {
  word_read_status status;
  zip_uint64_t index;
};

// The one entry named `name` (ignoring ASCII case, as parts are named). A
// package with two entries of that name is refused as damaged: libzip would
// give the first, and no one knows which one Word reads.
located_entry locate_entry(zip_t* zip, const std::string& name) {
  const zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return {word_read_status::missing_part, 0};
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // libzip gave the lowest matching index, so a second match can only come after it.
  for (zip_int64_t i = index + 1; i < count; ++i) {
    const char* other = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (other && equal_ignoring_ascii_case(other, name)) return {word_read_status::damaged, 0};
  }
  return {word_read_status::ok, static_cast<zip_uint64_t>(index)};
}

// Inflates and parses one small package part found by its entry name.
word_read_status parse_package_part(zip_t* zip, const std::string& name,
                                    word_xml::listener& events) {
  const located_entry entry = locate_entry(zip, name);
  if (entry.status != word_read_status::ok) return entry.status;
  const zip_uint64_t index = entry.index;
  word_xml::push_parser parser(events);
  const word_read_status inflated = inflate_part(
      zip, index, package_part_limit, [&](std::string_view chunk) { return parser.feed(chunk); });
  // A parser that refuses a chunk stops the inflating with status ok, so the verdict on the XML
  // has to come from finish().
  if (inflated != word_read_status::ok) return inflated;
  return parser.finish() == word_xml::parse_status::ok ? word_read_status::ok
                                                       : word_read_status::unparsable;
}

}  // namespace

opened_package open_package_bytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer; it reads the caller's bytes in place.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return {word_read_status::not_a_package, nullptr};
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!zip) {
    const int code = zip_error_code_zip(&error);
    // libzip takes over the source only when opening succeeds; here it is still ours to free. The
    // code is read before the error is released.
    zip_source_free(source);
    zip_error_fini(&error);
    return {status_of_zip_error(code, zip_step::opening), nullptr};
  }
  zip_error_fini(&error);
  return checked(zip);
}

main_part find_main_part(zip_t* zip) {
  content_types_listener content_types;
  word_read_status status = parse_package_part(zip, "[Content_Types].xml", content_types);
  if (status != word_read_status::ok) return {status, 0};

  package_relationships_listener relationships;
  status = parse_package_part(zip, "_rels/.rels", relationships);
  if (status != word_read_status::ok) return {status, 0};
  if (!relationships.main_target) return {word_read_status::missing_part, 0};

  const std::optional<std::string> name = entry_name(*relationships.main_target);
  if (!name) return {word_read_status::missing_part, 0};
  // The entry is located before its type is judged, so an absent part is reported as missing_part
  // and not as not_a_document.
  const located_entry entry = locate_entry(zip, *name);
  if (entry.status != word_read_status::ok) return {entry.status, 0};

  const auto type = content_types.content_type_of(*name);
  if (!type || !equal_ignoring_ascii_case(*type, plain_document_content_type)) {
    return {word_read_status::not_a_document, 0};
  }
  return {word_read_status::ok, entry.index};
}

word_read_status inflate_part(zip_t* zip, zip_uint64_t index, std::uint64_t limit,
                              const std::function<bool(std::string_view)>& sink) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(zip, index, 0, &stat) != 0) {
    return status_of_zip_error(zip_error_code_zip(zip_get_error(zip)), zip_step::reading);
  }
  std::uint64_t bound = limit;
  // libzip sets this bit only when it knows the size. Otherwise the limit alone bounds the part.
  if (stat.valid & ZIP_STAT_SIZE) {
    if (stat.size > limit) return word_read_status::too_large;
    bound = stat.size;
  }
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return status_of_zip_error(zip_error_code_zip(zip_get_error(zip)), zip_step::reading);

  std::vector<char> buffer(64 * 1024);
  std::uint64_t total = 0;
  word_read_status status = word_read_status::ok;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      status = status_of_zip_error(zip_error_code_zip(zip_file_get_error(file)), zip_step::reading);
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // Checked before the sink sees the chunk, so no bytes past the bound are handed on. With a
    // limit of 4 MiB, an entry listed as 100 bytes that yields 300 is damaged; one whose total
    // passes 4 MiB is too_large.
    if (total > bound) {
      // More bytes than the directory gave: the directory lied.
      status = total > limit ? word_read_status::too_large : word_read_status::damaged;
      break;
    }
    if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
  }
  // Every way out of the loop comes through here, so the entry is closed on errors and early stops
  // too.
  zip_fclose(file);
  return status;
}

}  // namespace tessaly::word_package
