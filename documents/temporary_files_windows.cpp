#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include "documents/temporary_files.h"

namespace tessaly {

// Windows has no SIGTERM or SIGHUP to end a program with; its files are
// made with the C runtime and are not tracked.
temporary_file create_temporary_file(std::string& pattern) {
  if (_mktemp_s(pattern.data(), pattern.size() + 1) != 0) return {-1, -1};
  int descriptor = -1;
  _sopen_s(&descriptor, pattern.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
           _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return {descriptor, -1};
}

void forget_temporary_file(int) {}

void remove_temporary_files_on_signals() {}

}  // namespace tessaly
