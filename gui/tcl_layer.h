// A thin layer over the Tcl C API that the whole GUI goes through. Every
// command is called with each word as its own Tcl object, so that file names
// and typed text are only ever data, never script. UI thread only.
#pragma once

#include <tcl.h>

#include <functional>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::tcl {

// A Tcl object with a reference held for the object's lifetime.
class obj {
 public:
  obj() = default;
  explicit obj(Tcl_Obj* o);      // takes its own reference
  obj(std::string_view utf8);    // NOLINT: a string word, from standard UTF-8
  obj(const char* utf8);         // NOLINT
  obj(const std::string& utf8);  // NOLINT
  obj(int value);                // NOLINT
  obj(const obj& other);
  obj& operator=(const obj& other);
  ~obj();

  Tcl_Obj* get() const { return o_; }
  std::string utf8() const;  // standard UTF-8 of the value

 private:
  Tcl_Obj* o_ = nullptr;
};

// A Tcl list of the given items: option values such as -filetypes.
obj list(std::initializer_list<obj> items);
obj list(const std::vector<obj>& items);

// What one command gave: its completion code and its result as UTF-8.
struct result {
  int code = TCL_OK;
  std::string text;
  bool ok() const { return code == TCL_OK; }
};

// Calls one command, words[0] being its name. Nothing is parsed as script.
[[nodiscard]] result call(Tcl_Interp* interp, std::initializer_list<obj> words);
[[nodiscard]] result call(Tcl_Interp* interp, const std::vector<obj>& words);

// Calls one command that cannot fail unless the program is at fault (it
// configures, places or binds widgets that exist): a failure goes to Tk's
// background-error handler, bgerror, rather than passing unseen. The GUI
// tests turn every background error into a failure.
void run(Tcl_Interp* interp, std::initializer_list<obj> words);
void run(Tcl_Interp* interp, const std::vector<obj>& words);

// Like call, but gives the result object itself (lists, for instance).
obj call_obj(Tcl_Interp* interp, const std::vector<obj>& words, int* code = nullptr);

// Creates the Tcl command `name`; `handler` receives the words after the
// name as UTF-8. A C++ exception from the handler becomes TCL_ERROR.
using handler = std::function<result(const std::vector<std::string>& args)>;
void create_command(Tcl_Interp* interp, const std::string& name, handler h);

// Elements of a Tcl list as UTF-8 (the chooser's paths, for instance).
std::vector<std::string> list_elements(Tcl_Interp* interp, const obj& list);

// Conversions between standard UTF-8 and Tcl's internal string form.
std::string to_utf8(Tcl_Obj* o);
Tcl_Obj* new_string(std::string_view utf8);  // refcount 0

// The UI thread is the one that called remember_ui_thread (start-up).
// on_ui_thread is false on every thread until then.
void remember_ui_thread();
Tcl_ThreadId ui_thread();
bool on_ui_thread();

// Ends the program with a message naming the caller when it is not on the UI
// thread. On in every build, NDEBUG or not: a worker that touched Tcl would
// corrupt the interpreter without a trace.
void require_ui_thread(std::source_location where = std::source_location::current());

}  // namespace tessaly::tcl
