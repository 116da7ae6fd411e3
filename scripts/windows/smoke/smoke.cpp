// Loads each cross-built dependency and uses it once under Wine: ICU converts
// Japanese text to cp932 and back, libzip writes and reads an archive,
// libxml2 parses a Shift_JIS document (decoded through ICU), Tk shows a
// Japanese label and a worker thread wakes the UI thread through Tcl's event
// queue. Prints one line per check and "OK" when all passed.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <tcl.h>
#include <tk.h>
#include <unicode/ucnv.h>
#include <unicode/uregex.h>
#include <windows.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const std::string kJapanese = "日本語のテキスト";
// "日本語のテキスト" in cp932.
const std::string kJapaneseCp932 =
    "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67";

bool check(bool ok, const char* what) {
  std::printf("%s: %s\n", what, ok ? "ok" : "FAILED");
  return ok;
}

bool icu_round_trip() {
  UErrorCode status = U_ZERO_ERROR;
  char cp932[64] = {};
  int32_t n = ucnv_convert("cp932", "UTF-8", cp932, sizeof cp932, kJapanese.data(),
                           static_cast<int32_t>(kJapanese.size()), &status);
  if (U_FAILURE(status) || std::string(cp932, n) != kJapaneseCp932) return false;
  char utf8[64] = {};
  n = ucnv_convert("UTF-8", "cp932", utf8, sizeof utf8, cp932, n, &status);
  if (U_FAILURE(status) || std::string(utf8, n) != kJapanese) return false;
  // icu-i18n: a regular expression finds full-width digits (category Nd).
  URegularExpression* regex = uregex_open(u"\\d{4}", -1, 0, nullptr, &status);
  uregex_setText(regex, u"年２０２４", -1, &status);
  const bool found = uregex_find(regex, 0, &status) != 0;
  uregex_close(regex);
  return U_SUCCESS(status) && found;
}

bool zip_round_trip(const std::filesystem::path& folder) {
  // libzip takes UTF-8 paths and opens them as UTF-16 on Windows.
  const std::u8string name = (folder / u8"テスト.zip").u8string();
  const std::string path(name.begin(), name.end());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  zip_source_t* source = zip_source_buffer(archive, kJapanese.data(), kJapanese.size(), 0);
  if (zip_file_add(archive, "text.txt", source, ZIP_FL_ENC_UTF_8) < 0 || zip_close(archive) != 0)
    return false;
  archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return false;
  zip_file_t* file = zip_fopen(archive, "text.txt", 0);
  char buffer[64] = {};
  zip_int64_t n = file ? zip_fread(file, buffer, sizeof buffer) : -1;
  if (file) zip_fclose(file);
  zip_close(archive);
  return n >= 0 && std::string(buffer, n) == kJapanese;
}

bool xml_parse() {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a><b>" + kJapaneseCp932 + "</b></a>";
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "smoke.xml",
                                nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return false;
  xmlNodePtr b = xmlDocGetRootElement(doc)->children;
  xmlChar* text = xmlNodeGetContent(b);
  const bool ok = text != nullptr && kJapanese == reinterpret_cast<const char*>(text);
  xmlFree(text);
  xmlFreeDoc(doc);
  return ok;
}

// The worker's wake-up: queued from another thread, run on the UI thread.
struct WakeEvent {
  Tcl_Event header;
  Tcl_ThreadId expected_thread;
};
std::atomic<int> wake_state{0};  // 0 waiting, 1 woken on the UI thread, 2 wrong thread

int on_wake(Tcl_Event* event, int) {
  auto* wake = reinterpret_cast<WakeEvent*>(event);
  wake_state = Tcl_GetCurrentThread() == wake->expected_thread ? 1 : 2;
  return 1;
}

bool tk_window_and_wake(const char* argv0) {
  Tcl_FindExecutable(argv0);
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    std::printf("tcl/tk init: %s\n", Tcl_GetStringResult(interp));
    return false;
  }
  std::printf("tcl encoding system: %s, tk %s, tk_library %s\n", Tcl_GetEncodingName(nullptr),
              Tcl_GetVar(interp, "tk_patchLevel", TCL_GLOBAL_ONLY),
              Tcl_GetVar(interp, "tk_library", TCL_GLOBAL_ONLY));
  // The label text goes in as its own Tcl object, never spliced into a script.
  Tcl_Obj* label[] = {Tcl_NewStringObj("label", -1), Tcl_NewStringObj(".l", -1),
                      Tcl_NewStringObj("-text", -1),
                      Tcl_NewStringObj(kJapanese.data(), static_cast<int>(kJapanese.size()))};
  for (Tcl_Obj* o : label) Tcl_IncrRefCount(o);
  int rc = Tcl_EvalObjv(interp, 4, label, TCL_EVAL_GLOBAL);
  for (Tcl_Obj* o : label) Tcl_DecrRefCount(o);
  // Wine maps the window asynchronously: wait up to five seconds for it.
  if (rc != TCL_OK || Tcl_Eval(interp, "pack .l; .l cget -text") != TCL_OK ||
      kJapanese != Tcl_GetStringResult(interp) ||
      Tcl_Eval(interp,
               "for {set i 0} {$i < 100 && ![winfo ismapped .l]} {incr i} {"
               " update; after 50 }; winfo ismapped .l") != TCL_OK ||
      std::strcmp(Tcl_GetStringResult(interp), "1") != 0) {
    std::printf("tk label: %s\n", Tcl_GetStringResult(interp));
    return false;
  }
  // TESSALY_SMOKE_HOLD_MS keeps the window up, for a screenshot.
  if (const char* hold = std::getenv("TESSALY_SMOKE_HOLD_MS")) {
    Tcl_Obj* wait[] = {Tcl_NewStringObj("after", -1), Tcl_NewStringObj(hold, -1),
                       Tcl_NewStringObj("set ::held 1", -1)};
    for (Tcl_Obj* o : wait) Tcl_IncrRefCount(o);
    Tcl_EvalObjv(interp, 3, wait, TCL_EVAL_GLOBAL);
    for (Tcl_Obj* o : wait) Tcl_DecrRefCount(o);
    Tcl_Eval(interp, "vwait ::held");
  }

  const Tcl_ThreadId ui_thread = Tcl_GetCurrentThread();
  std::thread worker([ui_thread] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto* wake = reinterpret_cast<WakeEvent*>(Tcl_Alloc(sizeof(WakeEvent)));
    wake->header.proc = on_wake;
    wake->expected_thread = ui_thread;
    Tcl_ThreadQueueEvent(ui_thread, &wake->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(ui_thread);
  });
  // Blocks in the notifier until the worker's alert arrives; a timer ends
  // the wait if it never does.
  Tcl_TimerToken timeout = Tcl_CreateTimerHandler(
      10000, [](ClientData) { wake_state = 3; }, nullptr);
  while (wake_state == 0) Tcl_DoOneEvent(TCL_ALL_EVENTS);
  Tcl_DeleteTimerHandler(timeout);
  worker.join();
  Tcl_Eval(interp, "destroy .");
  Tcl_DeleteInterp(interp);
  return wake_state == 1;
}

}  // namespace

int main(int, char** argv) {
  std::printf("code page: %u\n", GetACP());
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tessaly-smoke-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  bool ok = check(icu_round_trip(), "icu cp932 round trip");
  ok = check(zip_round_trip(folder), "libzip write and read") && ok;
  ok = check(xml_parse(), "libxml2 Shift_JIS document") && ok;
  ok = check(tk_window_and_wake(argv[0]), "tk label and worker wake-up") && ok;
  std::filesystem::remove_all(folder);
  std::printf("%s\n", ok ? "OK" : "FAILED");
  return ok ? 0 : 1;
}
