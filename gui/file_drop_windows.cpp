// Drops on Windows through the shell's own interfaces, on the frame of the
// main window; the widget under the drop point decides which flow (if any)
// takes the files. Every call arrives through the UI thread's messages.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
// clang-format on

#include "gui/file_drop_windows.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "gui/drop_delivery.h"
#include "gui/file_drop.h"
#include "gui/tcl_layer.h"

namespace tessaly {
namespace {

// The outer window that Windows manages for ".", from "wm frame".
HWND main_frame(Tcl_Interp* interp) {
  const tcl::result frame = tcl::call(interp, {"wm", "frame", "."});
  if (!frame.ok()) return nullptr;
  return reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::strtoull(frame.text.c_str(), nullptr, 16)));
}

// The drop target under a point of the screen, or "" for none.
std::string target_at(Tcl_Interp* interp, POINT point) {
  tcl::result widget = tcl::call(interp, {"winfo", "containing", "-displayof", ".",
                                          static_cast<int>(point.x), static_cast<int>(point.y)});
  return widget.ok() && drop_flow_of(widget.text) ? widget.text : std::string();
}

// The paths of a drop as UTF-8.
std::vector<std::string> dropped_files(HDROP drop) {
  std::vector<std::string> files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    if (!path.empty()) files.push_back(utf8_text(std::filesystem::path(path)));
  }
  return files;
}

// Hands the files dropped at `point` to the receiver when they fell on a
// target; gives whether they did.
bool take_drop(Tcl_Interp* interp, const drop_receiver& receiver, POINT point, HDROP drop) {
  const std::optional<file_flow> flow = drop_flow_of(target_at(interp, point));
  if (!flow) return false;
  std::vector<std::string> files = dropped_files(drop);
  if (files.empty()) return false;
  deliver_when_idle(receiver, *flow, std::move(files));
  return true;
}

constexpr FORMATETC file_list_format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};

// The main window as an OLE drop target. It lives as long as the program:
// OLE holds it while the window is registered.
class main_window_drop_target final : public IDropTarget {
 public:
  main_window_drop_target(Tcl_Interp* interp, const drop_receiver& receiver)
      : interp_(interp), receiver_(receiver) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IDropTarget) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                      DWORD* effect) override {
    FORMATETC format = file_list_format;
    carries_files_ = data != nullptr && data->QueryGetData(&format) == S_OK;
    return DragOver(0, point, effect);
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
    tcl::require_ui_thread();
    const bool copy_allowed = (*effect & DROPEFFECT_COPY) != 0;
    show_over(carries_files_ && copy_allowed ? target_at(interp_, {point.x, point.y}) : "");
    // "Copy": the files stay where they are.
    *effect = over_.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    tcl::require_ui_thread();
    show_over("");
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    tcl::require_ui_thread();
    show_over("");
    const bool copy_allowed = (*effect & DROPEFFECT_COPY) != 0;
    *effect = DROPEFFECT_NONE;
    FORMATETC format = file_list_format;
    STGMEDIUM medium{};
    if (!copy_allowed || data == nullptr || data->GetData(&format, &medium) != S_OK) return S_OK;
    if (take_drop(interp_, receiver_, {point.x, point.y}, static_cast<HDROP>(medium.hGlobal))) {
      *effect = DROPEFFECT_COPY;
    }
    ReleaseStgMedium(&medium);
    return S_OK;
  }

 private:
  // Moves the hover sign to `widget` ("" takes it away).
  void show_over(const std::string& widget) {
    if (widget == over_) return;
    if (!over_.empty()) show_drop_over(interp_, over_, false);
    if (!widget.empty()) show_drop_over(interp_, widget, true);
    over_ = widget;
  }

  Tcl_Interp* interp_;
  const drop_receiver& receiver_;
  ULONG references_ = 1;
  bool carries_files_ = false;
  std::string over_;  // the target that shows the sign, "" for none
};

// The frame's own window procedure and what its WM_DROPFILES needs; one
// main window, so one of each.
struct message_drops {
  Tcl_Interp* interp;
  const drop_receiver* receiver;
  WNDPROC frame_procedure;
};
message_drops g_message_drops{};

LRESULT CALLBACK frame_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_DROPFILES) {
    return CallWindowProcW(g_message_drops.frame_procedure, window, message, w, l);
  }
  tcl::require_ui_thread();
  auto drop = reinterpret_cast<HDROP>(w);
  POINT point{};
  DragQueryPoint(drop, &point);  // in the frame's client area
  ClientToScreen(window, &point);
  take_drop(g_message_drops.interp, *g_message_drops.receiver, point, drop);
  DragFinish(drop);
  return 0;
}

}  // namespace

bool accept_drops_through_ole(Tcl_Interp* interp, const drop_receiver& on_drop) {
  tcl::require_ui_thread();
  const HWND frame = main_frame(interp);
  // OLE stays initialised for the program's life: the registration needs it.
  if (frame == nullptr || FAILED(OleInitialize(nullptr))) return false;
  return SUCCEEDED(RegisterDragDrop(frame, new main_window_drop_target(interp, on_drop)));
}

bool accept_drops_through_messages(Tcl_Interp* interp, const drop_receiver& on_drop) {
  tcl::require_ui_thread();
  const HWND frame = main_frame(interp);
  if (frame == nullptr || g_message_drops.frame_procedure != nullptr) return false;
  g_message_drops = {interp, &on_drop, nullptr};
  g_message_drops.frame_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frame_procedure)));
  DragAcceptFiles(frame, TRUE);
  return true;
}

bool accept_dropped_files(Tcl_Interp* interp, drop_receiver on_drop) {
  // Lives as long as the program: drops may come until it ends.
  const auto* receiver = new drop_receiver(std::move(on_drop));
  return accept_drops_through_ole(interp, *receiver) ||
         accept_drops_through_messages(interp, *receiver);
}

}  // namespace tessaly
