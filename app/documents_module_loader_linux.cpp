// The programs' side of the documents module's edge on Linux: the Word
// functions, each loading the module when it is not loaded yet. The module
// is opened by its full path beside the program, or in the installed
// programs' private folder, never by a search, and only when
//   - it and its folder belong to this user or to root and nobody else may
//     write them (a program copied into a shared folder must not run what
//     another user put beside it), and
//   - it is whole: every loadable segment lies within the file (a copy or
//     install cut short would be mapped and die of SIGBUS at its first use)
//     and it exports the entry table of this build's version.
// A module that cannot be loaded gives one line on stderr and the outcome
// program_damaged for the document that needed it; the next document tries
// again, so a passing fault (a descriptor or memory limit, an I/O error) ends
// with it.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/program_file.h"
#include "documents/documents_module.h"

namespace tessaly {
namespace {

// Why the module was not loaded, for its line on stderr.
using refusal = std::optional<std::string>;

class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string system_reason(int error) { return std::strerror(error); }

// A group that no account but this one has, as primary group or as member.
// The account list is read whole; the loader's lock keeps its state ours.
bool group_of_this_user_alone(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  if (entry == nullptr) return false;
  const passwd* self = ::getpwuid(::geteuid());
  const std::string self_name = self != nullptr ? self->pw_name : "";
  for (char** member = entry->gr_mem; member != nullptr && *member != nullptr; ++member) {
    if (*member != self_name) return false;
  }
  bool alone = true;
  ::setpwent();
  while (const passwd* account = ::getpwent()) {
    if (account->pw_gid == gid && account->pw_uid != ::geteuid()) alone = false;
  }
  ::endpwent();
  return alone;
}

// Whether anyone but this user (and root) may write the open file or folder
// `fd`. Group write counts only for a group of this user alone, and not
// when an access list could give it to others (such a list shows as the
// group bits).
bool others_may_write(int fd, const struct stat& st) {
  if ((st.st_mode & S_IWOTH) != 0) return true;
  if ((st.st_mode & S_IWGRP) == 0) return false;
  if (::fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0) return true;
  return !group_of_this_user_alone(st.st_gid);
}

refusal untrusted(int fd, const struct stat& st, const char* what) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return std::string(what) + " belongs to another user";
  }
  if (others_may_write(fd, st)) return std::string(what) + " may be written to by other users";
  return std::nullopt;
}

// The whole file, up to `limit` bytes (the module is about 2 MB).
refusal read_whole(int fd, std::string& bytes) {
  constexpr std::size_t limit = 256u << 20;
  struct stat st;
  if (::fstat(fd, &st) != 0) return system_reason(errno);
  if (static_cast<std::uint64_t>(st.st_size) > limit) return "it is too large to be the module";
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "it cannot be read: " + system_reason(errno);
    if (got == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return std::nullopt;
}

// The shared object's headers as this process's own class of ELF, each
// read only where it lies within the file.
class elf_image {
 public:
  explicit elf_image(std::string_view bytes) : bytes_(bytes) {}

  template <typename T>
  const T* at(std::uint64_t offset, std::uint64_t count = 1) const {
    if (offset > bytes_.size() || count > (bytes_.size() - offset) / sizeof(T) ||
        offset % alignof(T) != 0) {
      return nullptr;
    }
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }
  // The file offset of a virtual address inside a loadable segment's file
  // part.
  std::optional<std::uint64_t> offset_of(ElfW(Addr) address) const {
    for (const ElfW(Phdr) & segment : segments_) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
          address - segment.p_vaddr < segment.p_filesz) {
        return address - segment.p_vaddr + segment.p_offset;
      }
    }
    return std::nullopt;
  }
  std::size_t size() const { return bytes_.size(); }

  void set_segments(const ElfW(Phdr) * segments, std::size_t count) {
    segments_ = {segments, count};
  }
  std::span<const ElfW(Phdr)> segments() const { return segments_; }

 private:
  std::string_view bytes_;  // held by the caller, in memory aligned for any header
  std::span<const ElfW(Phdr)> segments_;
};

// The number of dynamic symbols, from the SysV hash table's chain count or
// from the end of the GNU hash table's last chain.
std::optional<std::uint64_t> symbol_count(const elf_image& image, ElfW(Addr) sysv_hash,
                                          ElfW(Addr) gnu_hash) {
  if (sysv_hash != 0) {
    const auto offset = image.offset_of(sysv_hash);
    const auto* header = offset ? image.at<Elf32_Word>(*offset, 2) : nullptr;
    if (header == nullptr) return std::nullopt;
    return header[1];
  }
  const auto offset = image.offset_of(gnu_hash);
  const auto* header = offset ? image.at<Elf32_Word>(*offset, 4) : nullptr;
  if (header == nullptr) return std::nullopt;
  const std::uint64_t buckets_count = header[0], first = header[1], bloom_words = header[2];
  const std::uint64_t buckets_at = *offset + 16 + bloom_words * sizeof(ElfW(Addr));
  const auto* buckets = image.at<Elf32_Word>(buckets_at, buckets_count);
  if (buckets == nullptr) return std::nullopt;
  std::uint64_t last = 0;
  for (std::uint64_t i = 0; i < buckets_count; ++i)
    last = std::max<std::uint64_t>(last, buckets[i]);
  if (last < first) return first;
  const std::uint64_t chains_at = buckets_at + buckets_count * sizeof(Elf32_Word);
  for (;; ++last) {
    const auto* chain = image.at<Elf32_Word>(chains_at + (last - first) * sizeof(Elf32_Word));
    if (chain == nullptr) return std::nullopt;
    if ((*chain & 1) != 0) return last + 1;
  }
}

// Whether `bytes` is a whole shared object that exports this build's entry
// table; else why not.
refusal whole_module(std::string_view bytes) {
  elf_image image(bytes);
  // What is there of the magic number tells a file of another kind from a
  // library cut short.
  if (bytes.substr(0, SELFMAG) != std::string_view(ELFMAG, SELFMAG).substr(0, bytes.size())) {
    return "it is no shared library";
  }
  const auto* header = image.at<ElfW(Ehdr)>(0);
  if (header == nullptr) return "it is cut short";
  if (header->e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header->e_ident[EI_DATA] !=
          (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB) ||
      header->e_type != ET_DYN || header->e_phentsize != sizeof(ElfW(Phdr))) {
    return "it is no shared library of this system";
  }
  const auto* segments = image.at<ElfW(Phdr)>(header->e_phoff, header->e_phnum);
  if (segments == nullptr) return "it is cut short";
  image.set_segments(segments, header->e_phnum);
  const ElfW(Phdr)* dynamic = nullptr;
  for (const ElfW(Phdr) & segment : image.segments()) {
    if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) &&
        (segment.p_offset > image.size() || segment.p_filesz > image.size() - segment.p_offset)) {
      return "it is cut short";
    }
    if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
  }
  if (dynamic == nullptr) return "it is no shared library";

  ElfW(Addr) strings = 0, symbols = 0, sysv_hash = 0, gnu_hash = 0;
  std::uint64_t strings_size = 0;
  const auto* entries =
      image.at<ElfW(Dyn)>(dynamic->p_offset, dynamic->p_filesz / sizeof(ElfW(Dyn)));
  for (std::uint64_t i = 0; entries != nullptr && i < dynamic->p_filesz / sizeof(ElfW(Dyn)); ++i) {
    const ElfW(Dyn)& entry = entries[i];
    if (entry.d_tag == DT_NULL) break;
    if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
    if (entry.d_tag == DT_SYMTAB) symbols = entry.d_un.d_ptr;
    if (entry.d_tag == DT_STRSZ) strings_size = entry.d_un.d_val;
    if (entry.d_tag == DT_HASH) sysv_hash = entry.d_un.d_ptr;
    if (entry.d_tag == DT_GNU_HASH) gnu_hash = entry.d_un.d_ptr;
  }
  const auto strings_at = image.offset_of(strings);
  const auto symbols_at = image.offset_of(symbols);
  const std::optional<std::uint64_t> counted =
      (sysv_hash != 0 || gnu_hash != 0) ? symbol_count(image, sysv_hash, gnu_hash) : std::nullopt;
  if (!counted) return "it is cut short";
  const std::uint64_t count = *counted;
  const char* names = strings_at ? image.at<char>(*strings_at, strings_size) : nullptr;
  const auto* table = symbols_at ? image.at<ElfW(Sym)>(*symbols_at, count) : nullptr;
  if (names == nullptr || table == nullptr) return "it is cut short";

  const std::string_view prefix = TESSALY_DOCUMENTS_MODULE_PREFIX;
  std::string other_version;
  for (std::uint64_t i = 0; i < count; ++i) {
    const ElfW(Sym)& symbol = table[i];
    if (symbol.st_name >= strings_size || symbol.st_shndx == SHN_UNDEF) continue;
    const std::string_view name(names + symbol.st_name,
                                ::strnlen(names + symbol.st_name, strings_size - symbol.st_name));
    if (name == TESSALY_DOCUMENTS_MODULE_ENTRY &&
        symbol.st_size == sizeof(tessaly_documents_module)) {
      return std::nullopt;
    }
    if (name.substr(0, prefix.size()) == prefix) other_version = name;
  }
  if (!other_version.empty()) return "it is of another version (" + other_version + ")";
  return "it is not the documents module";
}

// Judges the module at `place` and loads it: its table, or why not.
const tessaly_documents_module* load_from(const std::filesystem::path& place, std::string& why) {
  const descriptor folder(::open(place.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0) {
    why = "its folder cannot be opened: " + system_reason(errno);
    return nullptr;
  }
  if (refusal fault = untrusted(folder.get(), st, "its folder")) {
    why = *fault;
    return nullptr;
  }
  // Opened within the folder just judged, never through a final link.
  const descriptor file(
      ::openat(folder.get(), place.filename().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
    why = errno == ELOOP ? "it is a symbolic link" : "it cannot be opened: " + system_reason(errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "it is no regular file";
    return nullptr;
  }
  if (refusal fault = untrusted(file.get(), st, "it")) {
    why = *fault;
    return nullptr;
  }
  std::string bytes;
  refusal fault = read_whole(file.get(), bytes);
  if (!fault) fault = whole_module(bytes);
  if (fault) {
    why = *fault;
    return nullptr;
  }
  void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = ::dlerror();
    why = error != nullptr ? error : "the system's loader refused it";
    return nullptr;
  }
  const auto* table =
      static_cast<const tessaly_documents_module*>(::dlsym(module, TESSALY_DOCUMENTS_MODULE_ENTRY));
  if (table == nullptr) {
    ::dlclose(module);
    why = "it is not the documents module";
  }
  return table;  // the module stays loaded for the life of the process
}

// Finds and loads the module, or prints why it cannot.
const tessaly_documents_module* open_module() {
  const std::filesystem::path folder = program_file_folder();
  if (folder.empty()) {
    std::fprintf(stderr,
                 "tessaly: the program's own folder cannot be found, so %s cannot be loaded: "
                 "Word documents cannot be read (the program is damaged)\n",
                 documents_module_file);
    return nullptr;
  }
  const std::filesystem::path places[] = {
      folder / documents_module_file,
      folder / TESSALY_BIN_TO_LIBEXEC / "tessaly" / documents_module_file,
  };
  for (const std::filesystem::path& place : places) {
    struct stat st;
    if (::lstat(place.c_str(), &st) != 0 && errno == ENOENT) continue;
    std::string why;
    if (const tessaly_documents_module* table = load_from(place, why)) return table;
    std::fprintf(stderr,
                 "tessaly: cannot load %s: %s; Word documents cannot be read (the program is "
                 "damaged)\n",
                 place.c_str(), why.c_str());
    return nullptr;
  }
  std::fprintf(stderr,
               "tessaly: %s is missing beside the program: Word documents cannot be read (the "
               "program is damaged)\n",
               documents_module_file);
  return nullptr;
}

std::mutex load_lock;
std::atomic<const tessaly_documents_module*> loaded{nullptr};

// The module's table, loading it first if need be; nothing when it cannot
// be loaded now. A failure is not kept: the next call tries again.
const tessaly_documents_module* loaded_module() {
  if (const tessaly_documents_module* table = loaded.load(std::memory_order_acquire)) return table;
  const std::lock_guard<std::mutex> hold(load_lock);
  const tessaly_documents_module* table = loaded.load(std::memory_order_acquire);
  if (table == nullptr) {
    table = open_module();
    loaded.store(table, std::memory_order_release);
  }
  return table;
}

// An exception inside the module comes out here as the one the routines
// expect when memory runs out.
void rethrow_failure(module_call call) {
  if (call == module_call::failed) throw std::bad_alloc();
}

}  // namespace

word_read_result read_paragraphs_from_package(std::string_view package_bytes) {
  word_read_result result{word_read_status::not_loaded, {}};
  if (const tessaly_documents_module* module = loaded_module()) {
    rethrow_failure(module->read_paragraphs_from_package(package_bytes, result));
  }
  return result;
}

word_write_status build_paragraphs_package(const paragraph_list& paragraphs,
                                           std::string& package_bytes) {
  word_write_status status = word_write_status::not_loaded;
  if (const tessaly_documents_module* module = loaded_module()) {
    rethrow_failure(module->build_paragraphs_package(paragraphs, package_bytes, status));
  }
  return status;
}

}  // namespace tessaly
