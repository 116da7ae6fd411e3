// tessaly-cli's standard streams carry bytes unchanged on every platform:
// texts with their own line ends come in, and result lines end in LF, as
// scripts that read them expect.
#pragma once

namespace tessaly {

// Call first in main. On Windows the C runtime's text mode would turn LF
// into CR LF on output and end input at a Ctrl-Z byte; binary mode does
// neither. On POSIX the streams are bytes already.
void use_binary_standard_streams();

}  // namespace tessaly
