// Files dropped on the real main window under Windows: drags made by OLE's
// own DoDragDrop, which finds the window under the pointer and calls the drop
// target registered for it, and WM_DROPFILES messages carrying an HDROP.
// windows.h before Tk's Windows declarations; GoogleTest before tk.h, whose
// X11 names (Bool) clash with it.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <gtest/gtest.h>
// clang-format on

#include "gui/file_drop_windows.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "documents/native_paths.h"
#include "gui/file_drop.h"
#include "gui/flow_entries.h"
#include "gui/main_window.h"
#include "tests/gui/flow_testing.h"
#include "tests/gui/gui_harness.h"

namespace tessaly::testing {
namespace {

std::string get(std::initializer_list<tcl::obj> words) {
  return tcl::call(gui_interp(), words).text;
}

HWND main_frame() {
  return reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::stoull(get({"wm", "frame", "."}), nullptr, 16)));
}

// The files as the shell hands them over: a DROPFILES header, then the
// paths in UTF-16 with the system's separators, each ended by a null, and
// one more null.
HGLOBAL file_list(const std::vector<std::string>& paths, POINT at = {}) {
  std::wstring names;
  for (const std::string& path : paths) {
    names += native_path(path).make_preferred().wstring();
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->pt = at;
  header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
  GlobalUnlock(memory);
  return memory;
}

// A data object that offers the files as CF_HDROP, as Explorer's does.
class file_data final : public IDataObject {
 public:
  explicit file_data(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    *object = id == IID_IUnknown || id == IID_IDataObject ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    *medium = STGMEDIUM{};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = file_list(paths_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  std::vector<std::string> paths_;
};

// The targets' looks: a panel's background, a button's relief.
std::map<std::string, std::string> target_looks() {
  std::map<std::string, std::string> looks;
  for (const drop_target& t : drop_targets()) {
    const std::string option = std::string(t.widget).starts_with(".s") ? "-background" : "-relief";
    looks[t.widget] = get({t.widget, "cget", option});
  }
  return looks;
}

// What the drag found at one stop of the pointer.
struct stop_seen {
  DWORD answer;                    // the effect that the target answered
  std::vector<std::string> signs;  // the targets whose look had changed
};

// A drag source that moves the pointer through its stops, holding each for a
// few of OLE's rounds (the last round's answer counts), and drops at the last.
class scripted_drop final : public IDropSource {
 public:
  scripted_drop(std::vector<POINT> stops, std::map<std::string, std::string> own_looks)
      : stops_(std::move(stops)), own_looks_(std::move(own_looks)) {
    SetCursorPos(stops_[0].x, stops_[0].y);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    *object = id == IID_IUnknown || id == IID_IDropSource ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
    return seen.size() == stops_.size() ? DRAGDROP_S_DROP : S_OK;
  }

  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    if (++rounds_ < rounds_per_stop) return DRAGDROP_S_USEDEFAULTCURSORS;
    rounds_ = 0;
    stop_seen stop{effect, {}};
    for (const auto& [widget, look] : target_looks()) {
      if (look != own_looks_.at(widget)) stop.signs.push_back(widget);
    }
    seen.push_back(stop);
    if (seen.size() < stops_.size()) SetCursorPos(stops_[seen.size()].x, stops_[seen.size()].y);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

  std::vector<stop_seen> seen;

 private:
  static constexpr int rounds_per_stop = 3;
  std::vector<POINT> stops_;
  std::map<std::string, std::string> own_looks_;
  int rounds_ = 0;
};

// A point inside `widget` near its top left corner, clear of the buttons
// that lie on the panels, on the screen.
POINT point_in(const std::string& widget) {
  const POINT at{std::stoi(get({"winfo", "rootx", widget})) + 8,
                 std::stoi(get({"winfo", "rooty", widget})) + 8};
  EXPECT_EQ(get({"winfo", "containing", at.x, at.y}), widget);
  return at;
}

struct drag_result {
  std::vector<stop_seen> seen;
  DWORD effect;  // what the drop gave
};

// Drags `files` over the widgets of `path` and drops them on the last one.
drag_result drag(const std::vector<std::string>& files, const std::vector<std::string>& path) {
  std::vector<POINT> stops;
  for (const std::string& widget : path) stops.push_back(point_in(widget));
  file_data data(files);
  scripted_drop source(stops, target_looks());
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT done = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  EXPECT_EQ(done, DRAGDROP_S_DROP);
  return {source.seen, effect};
}

// The main window, shown and taking drops both ways. "." keeps its frame,
// and so its registrations, for the process's life.
class WindowsFileDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_gui();
    build_main_window(gui_interp(), test_key, [] {});
    eval("wm geometry . 700x500+40+40; wm deiconify .; raise .");
    ASSERT_TRUE(pump_until([] { return get({"winfo", "viewable", ".btn5"}) == "1"; }));
    static const HWND frame = [] {
      static const drop_receiver receiver = [](file_flow flow, std::vector<std::string> files) {
        open_file_flow(gui_interp(), test_key, flow, std::move(files));
      };
      EXPECT_TRUE(accept_dropped_files(gui_interp(), receiver));
      EXPECT_TRUE(accept_drops_through_messages(gui_interp(), receiver));
      return main_frame();
    }();
    ASSERT_EQ(main_frame(), frame) << "Tk made the main window's frame anew";
  }
  void TearDown() override {
    reset_gui();
    eval("wm withdraw .");
  }
};

// The flow that the chooser of the same entry opens on `files`, for
// comparison: the window that the drop opened shows the same.
std::string chosen_window(file_flow flow, const std::vector<std::string>& files) {
  choose(files);
  switch (flow) {
    case file_flow::batch_encryption:
      memain(gui_interp(), test_key);
      break;
    case file_flow::single_encryption:
      emain(gui_interp(), test_key);
      break;
    case file_flow::batch_decryption:
      mdmain(gui_interp(), test_key);
      break;
  }
  pump();
  return newest_status_window();
}

TEST_F(WindowsFileDrop, TheSignFollowsThePointerOverTargetsOnly) {
  scratch_folder folder;
  const std::string file = folder.write("会議 メモ.txt", "memo");
  const std::map<std::string, std::string> own_looks = target_looks();
  // From a label through every target, back to a button that takes no drop.
  const drag_result made =
      drag({file}, {".t1", ".s1", ".btn3", ".btn2", ".btn4", ".s2", ".btn5", ".btn1"});
  const std::vector<std::pair<DWORD, std::vector<std::string>>> expected{
      {DROPEFFECT_NONE, {}},        {DROPEFFECT_COPY, {".s1"}}, {DROPEFFECT_COPY, {".btn3"}},
      {DROPEFFECT_COPY, {".btn2"}}, {DROPEFFECT_NONE, {}},      {DROPEFFECT_COPY, {".s2"}},
      {DROPEFFECT_COPY, {".btn5"}}, {DROPEFFECT_NONE, {}},
  };
  ASSERT_EQ(made.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("stop " + std::to_string(i));
    EXPECT_EQ(made.seen[i].answer, expected[i].first);
    EXPECT_EQ(made.seen[i].signs, expected[i].second);
  }
  // Dropped where no target is: nothing taken, no sign left, no window.
  EXPECT_EQ(made.effect, DROPEFFECT_NONE);
  pump();
  EXPECT_EQ(target_looks(), own_looks);
  EXPECT_TRUE(status_windows().empty());
  EXPECT_TRUE(background_errors().empty());
}

TEST_F(WindowsFileDrop, ADropOnATargetOpensItsFlowOnThoseFiles) {
  scratch_folder folder;
  const std::string memo = folder.write("会議 メモ.txt", "memo");
  const std::string plan = folder.write("予定 表.txt", "plan");
  auto an_of = [&](const std::string& stem) {
    return folder.file(folder.names_with("an_" + stem + "_")[0]);
  };
  struct {
    const char* target;
    file_flow flow;
    std::function<std::vector<std::string>()> files;
    const char* run_button;
    const char* output_prefix;  // each file gets one output of this prefix
  } cases[] = {
      {".s1", file_flow::batch_encryption,
       [&] {
         return std::vector{memo, plan};
       },
       "button_a", "an_"},
      {".btn3", file_flow::batch_encryption, [&] { return std::vector{memo}; }, "button_a", "an_"},
      {".btn2", file_flow::single_encryption, [&] { return std::vector{plan}; }, "button_a", "an_"},
      {".s2", file_flow::batch_decryption,
       [&] {
         return std::vector{an_of("会議 メモ"), an_of("予定 表")};
       },
       "button_f", "fu_"},
      {".btn5", file_flow::batch_decryption, [&] { return std::vector{an_of("会議 メモ")}; },
       "button_f", "fu_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::vector<std::string> files = c.files();
    const std::size_t before = folder.names_with(c.output_prefix).size();
    const drag_result drop = drag(files, {".t1", c.target});
    EXPECT_EQ(drop.effect, DROPEFFECT_COPY);
    ASSERT_TRUE(pump_until([] { return !status_windows().empty(); }));
    const std::string w = newest_status_window();
    const std::string chosen = chosen_window(c.flow, files);
    EXPECT_EQ(window_title(w), window_title(chosen));
    EXPECT_EQ(shown(w), shown(chosen));
    eval("destroy " + chosen);
    press(w, c.run_button);
    finish_runs();
    EXPECT_EQ(folder.names_with(c.output_prefix).size(), before + files.size());
    eval("destroy " + w);
  }
  EXPECT_TRUE(background_errors().empty());
}

TEST_F(WindowsFileDrop, DroppedFilesMessagesOpenTheFlowUnderTheirPoint) {
  scratch_folder folder;
  const std::string memo = folder.write("会議 メモ.txt", "memo");
  const HWND frame = main_frame();
  // The drop point lies in the frame's client area, as the shell gives it.
  auto post_drop = [&](const std::string& widget) {
    POINT at = point_in(widget);
    ScreenToClient(frame, &at);
    ASSERT_TRUE(
        PostMessageW(frame, WM_DROPFILES, reinterpret_cast<WPARAM>(file_list({memo}, at)), 0));
    pump();
  };
  post_drop(".btn4");
  post_drop(".t2");
  EXPECT_TRUE(status_windows().empty()) << "dropped where no target is";
  post_drop(".btn2");
  ASSERT_TRUE(pump_until([] { return !status_windows().empty(); }));
  const std::string w = newest_status_window();
  const std::string chosen = chosen_window(file_flow::single_encryption, {memo});
  EXPECT_EQ(window_title(w), window_title(chosen));
  EXPECT_EQ(shown(w), shown(chosen));
  EXPECT_TRUE(background_errors().empty());
}

}  // namespace
}  // namespace tessaly::testing
