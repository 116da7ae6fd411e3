#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include "documents/native_paths.h"
#include "documents/temporary_files.h"

namespace tessaly {

// The writers of file_io_windows.cpp make their temporary files with the
// Win32 functions; this C-runtime form serves the same interface. Windows
// ends a console program without the POSIX signals, so nothing is tracked.
temporary_file create_temporary_file(std::string& pattern) {
  std::wstring wide = native_path(pattern).wstring();
  if (_wmktemp_s(wide.data(), wide.size() + 1) != 0) return {-1, -1};
  int descriptor = -1;
  _wsopen_s(&descriptor, wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
            _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (descriptor >= 0) pattern = utf8_text(std::filesystem::path(wide));
  return {descriptor, -1};
}

void forget_temporary_file(int) {}

void remove_temporary_files_on_signals() {}

}  // namespace tessaly
