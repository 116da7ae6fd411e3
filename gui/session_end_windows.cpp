#include <windows.h>

#include "documents/temporary_files.h"
#include "gui/session_end.h"

namespace tessaly {
namespace {

// A hidden top-level window of the UI thread: Windows sends the end of the
// session to every top-level window, and Tk's event loop delivers it here.
LRESULT CALLBACK session_window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ENDSESSION && w != FALSE) end_removing_temporary_files(1);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

void end_cleanly_when_session_ends(Tcl_Interp*) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = session_window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"TessalySessionEnd";
  if (RegisterClassW(&window_class) == 0) return;
  CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                  window_class.hInstance, nullptr);
}

}  // namespace tessaly
