// The temporary files of writes in progress, known to a handler so that a
// program ended by Ctrl-C, a terminal or console that closes or a request to
// terminate leaves none of them behind. Any thread.
//
// Implemented by documents/temporary_files_posix.cpp and
// documents/temporary_files_windows.cpp.
#pragma once

#include <functional>
#include <string>

namespace tessaly {

// Runs `make`, which makes a temporary file (on Windows shared for
// deleting) and gives its path ("" when it made none), so that the handler
// never comes in between: from then on the handler removes that file, until
// forget_temporary_file(slot). `slot` is its place among the files known to
// the handler, -1 when unknown. Once the program is ending, `make` does not
// run and the result is false.
bool make_temporary_file(const std::function<std::string()>& make, int& slot);

// The file of `slot` was renamed to its final name or removed: the handler
// leaves it alone from now on. A slot of -1 is ignored.
void forget_temporary_file(int slot);

// Runs `step`, which gives the name of the file of `slot` to a complete file
// (renames one over it), so that the handler never comes in between: when
// `step` succeeds the handler leaves that name alone from then on; when it
// fails the handler still removes it. A slot of -1 just runs `step`.
bool settle_temporary_file(int slot, const std::function<bool()>& step);

// From now on the signals that end a process by default (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ...; on Windows the console's
// Ctrl-C, Ctrl-Break and close events) remove the temporary files of the
// writes in progress; then the process ends as it would without a handler
// (a shell sees 128 plus the signal's number). Signals that the process
// ignores at this call stay ignored. A file already renamed to its final
// name is complete and stays. On POSIX systems a crash of the program
// itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) removes them too, and
// then ends the process by the same signal, as the handler before this one
// would have (a core dump, a sanitizer's report). Past a file size limit
// (SIGXFSZ) a write fails instead of ending the process.
void remove_temporary_files_on_signals();

// Removes the temporary files of the writes in progress and ends the
// process at once with `status`, running no destructor: for a program whose
// display or session has gone while other threads may be writing.
[[noreturn]] void end_removing_temporary_files(int status);

}  // namespace tessaly
