#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/standard_streams.h"

namespace tessaly {

void use_binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace tessaly
