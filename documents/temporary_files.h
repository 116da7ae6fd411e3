// The temporary files of writes in progress, known to a handler so that a
// program ended by Ctrl-C, a terminal or console that closes or a request to
// terminate leaves none of them behind. Any thread.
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

// From now on SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl-C,
// Ctrl-Break and close events) remove the temporary files of the writes in
// progress; then the process ends as it would without a handler (a shell
// sees 128 plus the signal's number). A file already renamed to its final
// name is complete and stays.
void remove_temporary_files_on_signals();

}  // namespace tessaly
