/*
 * Ties C++ closures to Tk windows through two maps: window path to its hooks and action numbers,
 * and action number to closure. The first registration for a path installs one event handler, and
 * later ones add to the same entry. A widget's command carries just a number, which a single Tcl
 * command looks up and runs. When the window dies, its actions are erased before its hooks run.
 */
#include "gui/window_actions.h"

#include <tk.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tessaly {
namespace {

struct watched_window {
  std::vector<std::function<void()>> on_destroy;
  std::vector<std::uint64_t> actions;
};

// UI thread only.
std::map<std::string, watched_window>& watched() {
  static std::map<std::string, watched_window> windows;
  return windows;
}
std::map<std::uint64_t, std::function<void()>>& actions() {
  static std::map<std::uint64_t, std::function<void()>> all;
  return all;
}
std::uint64_t g_next_action = 1;
std::uint64_t g_next_window = 1;

constexpr const char* action_command_name = "::tessaly::window_action";

struct watch_data {
  std::string path;
};

void structure_event(ClientData data, XEvent* event) {
  // StructureNotifyMask also reports maps, moves and resizes, which must leave the entry alone.
  if (event->type != DestroyNotify) return;
  auto* w = static_cast<watch_data*>(data);
  auto it = watched().find(w->path);
  if (it != watched().end()) {
    // Moved out and erased first, so a hook that registers something cannot change the vector
    // being walked.
    watched_window gone = std::move(it->second);
    watched().erase(it);
    for (std::uint64_t id : gone.actions) actions().erase(id);
    for (auto& hook : gone.on_destroy) hook();
  }
  delete w;  // Tk forgets the handler with the window
}

watched_window* watch(Tcl_Interp* interp, const std::string& path) {
  auto it = watched().find(path);
  if (it != watched().end()) return &it->second;
  Tk_Window tkwin = Tk_NameToWindow(interp, path.c_str(), Tk_MainWindow(interp));
  if (tkwin == nullptr) {
    // Tk_NameToWindow leaves an error message in the interpreter for an unknown path.
    Tcl_ResetResult(interp);
    return nullptr;
  }
  Tk_CreateEventHandler(tkwin, StructureNotifyMask, structure_event, new watch_data{path});
  // Map nodes do not move, so the pointer holds until this entry is erased.
  return &watched()[path];
}

void ensure_action_command(Tcl_Interp* interp) {
  Tcl_CmdInfo info;
  if (Tcl_GetCommandInfo(interp, action_command_name, &info)) return;
  tcl::create_command(interp, action_command_name, [](const std::vector<std::string>& args) {
    if (args.size() != 1) return tcl::result{};
    auto it = actions().find(std::stoull(args[0]));
    if (it == actions().end()) return tcl::result{};
    // A copy: the action may destroy its own window, which forgets it.
    std::function<void()> action = it->second;
    action();
    return tcl::result{};
  });
}

}  // namespace

void when_destroyed(Tcl_Interp* interp, const std::string& path, std::function<void()> on_destroy) {
  if (watched_window* w = watch(interp, path)) w->on_destroy.push_back(std::move(on_destroy));
}

tcl::obj action_command(Tcl_Interp* interp, const std::string& owner,
                        std::function<void()> action) {
  ensure_action_command(interp);
  std::uint64_t id = g_next_action++;
  // Without an owner window the closure is dropped, and the returned command finds no action and
  // does nothing.
  if (watched_window* w = watch(interp, owner)) {
    w->actions.push_back(id);
    actions()[id] = std::move(action);
  }
  return tcl::list({action_command_name, std::to_string(id)});
}

std::string fresh_toplevel_path(const std::string& prefix) {
  // One counter serves all prefixes: "status" then "log" gives .status1 and .log2.
  return "." + prefix + std::to_string(g_next_window++);
}

}  // namespace tessaly
