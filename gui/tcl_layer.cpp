/*
 * Wraps Tcl values in handles that count references, and carries commands both ways between C++
 * and Tcl. The run and call forms end in call_obj, which checks the thread and evaluates the words
 * without parsing them; trampoline goes the other way and hands a Tcl command's words to a C++
 * handler. Text is converted at this border in both directions. remember_ui_thread must come
 * first, because until then the thread check aborts the program.
 */
#include "gui/tcl_layer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace tessaly::tcl {
namespace {

// Set once at start-up, read by any thread that checks where it runs.
std::atomic<Tcl_ThreadId> g_ui_thread = nullptr;

Tcl_Encoding utf8_encoding() {
  // Tcl's "utf-8" encoding maps between standard UTF-8 (NUL as one byte,
  // characters above U+FFFF as four bytes) and Tcl's internal form.
  static Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
  return encoding;
}

}  // namespace

// The length is passed along, so the view needs no closing NUL and may contain one. The new object
// has no reference yet; wrapping it in obj gives it the first.
Tcl_Obj* new_string(std::string_view utf8) {
  Tcl_DString ds;
  Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<int>(utf8.size()), &ds);
  Tcl_Obj* o = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return o;
}

std::string to_utf8(Tcl_Obj* o) {
  int length = 0;
  const char* internal = Tcl_GetStringFromObj(o, &length);
  Tcl_DString ds;
  Tcl_UtfToExternalDString(utf8_encoding(), internal, length, &ds);
  std::string out(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return out;
}

obj::obj(Tcl_Obj* o) : o_(o) {
  if (o_) Tcl_IncrRefCount(o_);
}
obj::obj(std::string_view utf8) : obj(new_string(utf8)) {}
obj::obj(const char* utf8) : obj(new_string(utf8)) {}
obj::obj(const std::string& utf8) : obj(new_string(utf8)) {}
obj::obj(int value) : obj(Tcl_NewIntObj(value)) {}
obj::obj(const obj& other) : obj(other.o_) {}
obj& obj::operator=(const obj& other) {
  // The new reference is taken before the old one is dropped. In a self-assignment with a count of
  // 1, the other order would reach 0 and free the value before it is stored again.
  if (other.o_) Tcl_IncrRefCount(other.o_);
  if (o_) Tcl_DecrRefCount(o_);
  o_ = other.o_;
  return *this;
}
obj::~obj() {
  if (o_) Tcl_DecrRefCount(o_);
}
std::string obj::utf8() const { return o_ ? to_utf8(o_) : std::string(); }

obj list(const std::vector<obj>& items) {
  Tcl_Obj* l = Tcl_NewListObj(0, nullptr);
  // Tcl appends only to an unshared list, which this one is until obj takes the first reference
  // below. The list takes its own reference to each item.
  for (const obj& item : items) Tcl_ListObjAppendElement(nullptr, l, item.get());
  return obj(l);
}
obj list(std::initializer_list<obj> items) { return list(std::vector<obj>(items)); }

obj call_obj(Tcl_Interp* interp, const std::vector<obj>& words, int* code) {
  require_ui_thread();
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const obj& w : words) objv.push_back(w.get());
  // The words hold their references for the whole call.
  int rc = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  if (code) *code = rc;
  // The interpreter replaces its result with the next command, so a reference is taken at once to
  // keep this value.
  return obj(Tcl_GetObjResult(interp));
}

void run(Tcl_Interp* interp, const std::vector<obj>& words) {
  int code = TCL_OK;
  call_obj(interp, words, &code);
  // The error message is the interpreter's result, which bgerror receives.
  if (code != TCL_OK) Tcl_BackgroundException(interp, code);
}
void run(Tcl_Interp* interp, std::initializer_list<obj> words) {
  run(interp, std::vector<obj>(words));
}

result call(Tcl_Interp* interp, const std::vector<obj>& words) {
  int code = TCL_OK;
  obj r = call_obj(interp, words, &code);
  return result{code, r.utf8()};
}
result call(Tcl_Interp* interp, std::initializer_list<obj> words) {
  return call(interp, std::vector<obj>(words));
}

std::vector<std::string> list_elements(Tcl_Interp* interp, const obj& l) {
  int count = 0;
  Tcl_Obj** elements = nullptr;
  std::vector<std::string> out;
  // A value that is not a valid list gives an empty vector, just as an empty list does. The
  // element array belongs to the list, so the texts are copied out.
  if (Tcl_ListObjGetElements(interp, l.get(), &count, &elements) != TCL_OK) return out;
  for (int i = 0; i < count; ++i) out.push_back(to_utf8(elements[i]));
  return out;
}

namespace {

// The first word is the command's own name, so the arguments start at 1. Exceptions are caught
// here because they must not unwind through Tcl's C code.
int trampoline(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* h = static_cast<handler*>(data);
  try {
    std::vector<std::string> args;
    args.reserve(objc > 0 ? objc - 1 : 0);
    for (int i = 1; i < objc; ++i) args.push_back(to_utf8(objv[i]));
    result r = (*h)(args);
    Tcl_SetObjResult(interp, new_string(r.text));
    return r.code;
  } catch (const std::exception& e) {
    Tcl_SetObjResult(interp, new_string(e.what()));
  } catch (...) {
    Tcl_SetObjResult(interp, new_string("unknown C++ exception"));
  }
  return TCL_ERROR;
}

void delete_handler(ClientData data) { delete static_cast<handler*>(data); }

}  // namespace

void create_command(Tcl_Interp* interp, const std::string& name, handler h) {
  require_ui_thread();
  auto* owned = new handler(std::move(h));
  // Tcl owns the handler from here on and calls delete_handler when the command is deleted or
  // replaced, or the interpreter goes.
  Tcl_CreateObjCommand(interp, name.c_str(), trampoline, owned, delete_handler);
}

void remember_ui_thread() { g_ui_thread = Tcl_GetCurrentThread(); }
Tcl_ThreadId ui_thread() { return g_ui_thread; }
bool on_ui_thread() {
  const Tcl_ThreadId ui = g_ui_thread;
  return ui != nullptr && Tcl_GetCurrentThread() == ui;
}

// The default argument is evaluated where this function is called, so a check made inside call_obj
// names call_obj, not the code that called it.
void require_ui_thread(std::source_location where) {
  if (on_ui_thread()) return;
  std::fprintf(stderr, "tessaly: %s:%u: %s called off the UI thread\n", where.file_name(),
               static_cast<unsigned>(where.line()), where.function_name());
  std::abort();
}

}  // namespace tessaly::tcl
