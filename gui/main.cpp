// The desktop program: creates Tcl and Tk on this thread, starts up the main
// window and runs the one event loop until the user confirms the exit.
#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/arguments.h"
#include "app/program_place.h"
#include "cipher/crypto_library.h"
#include "documents/native_paths.h"
#include "documents/temporary_files.h"
#include "flows/background_run.h"
#include "gui/flow_entries.h"
#include "gui/program_arguments.h"
#include "gui/session_end.h"
#include "gui/start_failure.h"
#include "gui/start_up.h"
#include "gui/tcl_layer.h"
#include "gui/tk_start.h"

int main(int argc, char** argv) {
  // Files given as arguments are made absolute before the program changes
  // its working folder.
  const std::vector<std::string> arguments = tessaly::command_line_arguments(argc, argv);
  auto request = tessaly::read_program_arguments(
      std::span<const std::string>(arguments).subspan(arguments.empty() ? 0 : 1));
  if (std::holds_alternative<tessaly::usage_asked>(request)) {
    std::fputs(tessaly::program_usage, stdout);
    return 0;
  }
  if (const std::string* wrong = std::get_if<std::string>(&request)) {
    tessaly::report_start_failure(argv[0], nullptr, *wrong, tessaly::program_usage);
    return 2;
  }
  // Before any thread: the library under protected mode is started once.
  tessaly::start_crypto_library();
  // Ended by a signal (the session closing, kill), the program leaves no
  // temporary file of a flow's write behind.
  tessaly::remove_temporary_files_on_signals();
  // A Windows copy works in its own folder or the user's, whatever folder
  // it was started in (Explorer starts it in bin\).
  if (const std::optional<tessaly::program_place> place = tessaly::find_program_place()) {
    if (!tessaly::prepare_program_place(*place) || !tessaly::enter_folder(place->folder)) {
      tessaly::report_start_failure(argv[0], nullptr, "cannot work in " + place->folder);
      return 1;
    }
  }
  const tessaly::started_tk tk = tessaly::start_tk(argv[0], "tessaly");
  if (tk.interp == nullptr) {
    std::fprintf(stderr, "tessaly: cannot start Tcl/Tk: %s\n", tk.failure.c_str());
    return 1;
  }
  Tcl_Interp* interp = tk.interp;
  // Tk answers `send` from any client of the display, which could then run
  // any command in this program. Deleting the command takes the program out
  // of the display's registry of applications, so nothing reaches it. The
  // tests that drive the real program through send set TESSALY_ANSWER_SEND=1.
  if (const char* answer = std::getenv("TESSALY_ANSWER_SEND");
      answer == nullptr || std::string_view(answer) != "1") {
    // Windows' Tk has no send: there the call fails, and nothing is to do.
    static_cast<void>(tessaly::tcl::call(interp, {"rename", "send", ""}));
  }
  tessaly::end_cleanly_when_session_ends(interp);

  if (std::optional<std::string> failure =
          tessaly::start_up(interp, std::move(std::get<std::vector<tessaly::handover>>(request)))) {
    tessaly::report_start_failure(argv[0], interp, *failure);
    return 1;
  }
  Tk_MainLoop();
  // However the main window went, running file flows finish their files
  // before the process ends, so that no output is cut off.
  tessaly::wait_for_running_flows();
  Tcl_DeleteInterp(interp);
  if (std::optional<std::string> failure = tessaly::late_start_up_failure()) {
    tessaly::report_start_failure(argv[0], nullptr, *failure);
    return 1;
  }
  return 0;
}
